// The shared in-memory game state that pages hand each other: the chosen
// girl, mode and level, the worn items, the five-part hair, the snapshot of
// the styled girl, the banner status and the installed apps. Nothing here is
// stored; every field starts at its default in a fresh process.
//
// Design note: the snapshot is the one owned reference here. setSaveFace
// retains the new texture before it releases the old one, so replacing it
// with itself, or twice in a row, always leaves exactly one reference held on
// the newest texture.
#pragma once

#include <string>
#include <vector>

namespace engine {
class RenderTexture;
}

class TikoData {
public:
    static TikoData* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();  // back to a fresh process's defaults; releases the snapshot
#endif

    // --- Banner -------------------------------------------------------------
    virtual bool getBannerClose() const { return bannerClose_; }
    virtual void setBannerClose(bool value) { bannerClose_ = value; }
    virtual bool getBannerSuccess() const { return bannerSuccess_; }
    virtual void setBannerSuccess(bool value) { bannerSuccess_ = value; }
    virtual bool getFirstHome() const { return firstHome_; }
    virtual void setFirstHome(bool value) { firstHome_ = value; }

    // --- Salon choices ----------------------------------------------------
    virtual int getYanSe() const { return yanSe_; }
    virtual void setYanSe(int value) { yanSe_ = value; }
    virtual int getDressTouShi() const { return dressTouShi_; }
    virtual void setDressTouShi(int value) { dressTouShi_ = value; }
    virtual int getDressErHuan() const { return dressErHuan_; }
    virtual void setDressErHuan(int value) { dressErHuan_ = value; }
    virtual int getDressXiangLian() const { return dressXiangLian_; }
    virtual void setDressXiangLian(int value) { dressXiangLian_ = value; }
    virtual int getDressLianYiQun() const { return dressLianYiQun_; }
    virtual void setDressLianYiQun(int value) { dressLianYiQun_ = value; }
    virtual int getSelectRole() const { return selectRole_; }
    virtual void setSelectRole(int value) { selectRole_ = value; }
    virtual int getSelectModel() const { return selectModel_; }
    virtual void setSelectModel(int value) { selectModel_ = value; }
    virtual int getSelectHair() const { return selectHair_; }
    virtual void setSelectHair(int value) { selectHair_ = value; }

    // The snapshot of the styled girl; held (one reference) until replaced. Null clears it.
    virtual engine::RenderTexture* getSaveFace() const { return saveFace_; }
    virtual void setSaveFace(engine::RenderTexture* texture);

    virtual bool getBannerVisible() const { return bannerVisible_; }
    virtual void setBannerVisible(bool value) { bannerVisible_ = value; }

    // --- Hair: colour, length and style of sections 1 to 5 ------------------
    virtual int getToufaYanSe1() const { return toufaYanSe_[0]; }
    virtual void setToufaYanSe1(int value) { toufaYanSe_[0] = value; }
    virtual int getToufaYanSe2() const { return toufaYanSe_[1]; }
    virtual void setToufaYanSe2(int value) { toufaYanSe_[1] = value; }
    virtual int getToufaYanSe3() const { return toufaYanSe_[2]; }
    virtual void setToufaYanSe3(int value) { toufaYanSe_[2] = value; }
    virtual int getToufaYanSe4() const { return toufaYanSe_[3]; }
    virtual void setToufaYanSe4(int value) { toufaYanSe_[3] = value; }
    virtual int getToufaYanSe5() const { return toufaYanSe_[4]; }
    virtual void setToufaYanSe5(int value) { toufaYanSe_[4] = value; }
    virtual int getToufaChangDu1() const { return toufaChangDu_[0]; }
    virtual void setToufaChangDu1(int value) { toufaChangDu_[0] = value; }
    virtual int getToufaChangDu2() const { return toufaChangDu_[1]; }
    virtual void setToufaChangDu2(int value) { toufaChangDu_[1] = value; }
    virtual int getToufaChangDu3() const { return toufaChangDu_[2]; }
    virtual void setToufaChangDu3(int value) { toufaChangDu_[2] = value; }
    virtual int getToufaChangDu4() const { return toufaChangDu_[3]; }
    virtual void setToufaChangDu4(int value) { toufaChangDu_[3] = value; }
    virtual int getToufaChangDu5() const { return toufaChangDu_[4]; }
    virtual void setToufaChangDu5(int value) { toufaChangDu_[4] = value; }
    virtual int getToufaYangShi1() const { return toufaYangShi_[0]; }
    virtual void setToufaYangShi1(int value) { toufaYangShi_[0] = value; }
    virtual int getToufaYangShi2() const { return toufaYangShi_[1]; }
    virtual void setToufaYangShi2(int value) { toufaYangShi_[1] = value; }
    virtual int getToufaYangShi3() const { return toufaYangShi_[2]; }
    virtual void setToufaYangShi3(int value) { toufaYangShi_[2] = value; }
    virtual int getToufaYangShi4() const { return toufaYangShi_[3]; }
    virtual void setToufaYangShi4(int value) { toufaYangShi_[3] = value; }
    virtual int getToufaYangShi5() const { return toufaYangShi_[4]; }
    virtual void setToufaYangShi5(int value) { toufaYangShi_[4] = value; }

    // --- Installed apps -------------------------------------------------------
    virtual std::vector<std::string> getAppList() const { return appList_; }  // a copy
    virtual void setAppList(const std::vector<std::string>& list) { appList_ = list; }

    // Splits text at every separator, left to right, dropping empty pieces.
    // An empty separator gives the whole text as one piece (none when empty).
    std::vector<std::string> getStringVector(std::string text, std::string separator) const;

protected:
    TikoData() = default;
    virtual ~TikoData();

private:
    bool bannerClose_ = false;
    bool bannerSuccess_ = false;
    bool firstHome_ = false;
    int yanSe_ = 1;
    int dressTouShi_ = 0;
    int dressErHuan_ = 0;
    int dressXiangLian_ = 0;
    int dressLianYiQun_ = 1;
    int selectRole_ = 0;
    int selectModel_ = 0;
    int selectHair_ = 0;
    engine::RenderTexture* saveFace_ = nullptr;  // retained
    bool bannerVisible_ = false;
    int toufaYanSe_[5] = {1, 1, 1, 1, 1};
    int toufaChangDu_[5] = {3, 3, 3, 3, 3};
    int toufaYangShi_[5] = {1, 1, 1, 1, 1};
    std::vector<std::string> appList_;

    static TikoData* instance_;
};
