// The pointer hidden for the length of a press: a control that hides the pointer at
// mouse-down and shows it at mouse-up holds one. It hides the pointer once however
// often it is asked, shows it again only when it was the one that hid it, and shows
// it when it goes away, so that a lost mouse-up (the control taken out of its window
// during the press) never leaves the pointer hidden for the process. Main thread
// only.
#pragma once

class TaVo_HiddenPointer {
public:
    TaVo_HiddenPointer() = default;
    TaVo_HiddenPointer(const TaVo_HiddenPointer&) = delete;
    TaVo_HiddenPointer& operator=(const TaVo_HiddenPointer&) = delete;
    ~TaVo_HiddenPointer() { show(); }

    void hide();
    void show();
    bool isHidden() const noexcept { return mHidden; }

private:
    bool mHidden = false;
};
