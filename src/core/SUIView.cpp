// Promotion dialog base; see SUIView.h.
#include "core/SUIView.h"

#include <new>

SUIView* SUIView::create() { return finishCreate(new (std::nothrow) SUIView()); }
