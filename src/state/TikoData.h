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

#include "state/TOUFA_PART.h"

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

    // --- Hair: the five part records -------------------------------------------
    const TOUFA_STATE& getToufa() const { return toufa_; }
    void setToufa(const TOUFA_STATE& hair) { toufa_ = hair; }
    // Part p (1..5); the default part, with a log line, for any other number.
    TOUFA_PART getToufaPart(int part) const;
    // Replaces part p (1..5); any other number changes nothing (a log line).
    void setToufaPart(int part, const TOUFA_PART& value);

    // The numbered accessors over the records, colours, lengths, then styles:
    // getToufaYanSe1() ... setToufaYanSe5(int), getToufaChangDu1() ...,
    // getToufaYangShi1() ... setToufaYangShi5(int).
#define TIKO_TOUFA_PAIR(Field, member, Code, p)                                                      \
    virtual int getToufa##Field##p() const { return toufa_.part(p).member; }                         \
    virtual void setToufa##Field##p(int value) { toufa_.part(p).member = static_cast<Code>(value); }
#define TIKO_TOUFA_FIELD(Field, member, Code)                                                        \
    TIKO_TOUFA_PAIR(Field, member, Code, 1) TIKO_TOUFA_PAIR(Field, member, Code, 2)                  \
    TIKO_TOUFA_PAIR(Field, member, Code, 3) TIKO_TOUFA_PAIR(Field, member, Code, 4)                  \
    TIKO_TOUFA_PAIR(Field, member, Code, 5)
    TIKO_TOUFA_FIELD(YanSe, yanSe, TOUFA_YANSE)
    TIKO_TOUFA_FIELD(ChangDu, changDu, TOUFA_CHANGDU)
    TIKO_TOUFA_FIELD(YangShi, yangShi, TOUFA_YANGSHI)
#undef TIKO_TOUFA_FIELD
#undef TIKO_TOUFA_PAIR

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
    TOUFA_STATE toufa_;  // long, straight, natural
    std::vector<std::string> appList_;

    static TikoData* instance_;
};
