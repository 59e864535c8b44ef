#pragma once
// The installer's modal tip and message box: a layout with a caption and a text, and the
// button that ended it.

#include "Frame.h"

namespace kit {

class CMessageBoxWnd : public CDuiFrame
{
    Q_OBJECT
public:
    enum Result
    {
        OkResult = 0,     // "okBtn"
        CancelResult = 1, // "cancelBtn", or closed any other way
        OtherResult = 2,  // another clickable control, such as "closebtn"
    };

    // Shows the layout of `settings` over `parent` until a button ends it. A null text or
    // caption leaves the layout's own.
    static int Show(QWidget* parent, const DuiFrameSettings& settings, const QString* text,
                    const QString* caption);

    // The box that is open now, for tests and for those who must answer it; null when none.
    static CMessageBoxWnd* current();

protected:
    void InitWindow() override;
    void OnClick(Control* sender) override;

private:
    explicit CMessageBoxWnd(const DuiFrameSettings& settings, QWidget* parent);
    int m_result = CancelResult;
    Button* m_okBtn = nullptr;
    Button* m_cancelBtn = nullptr;
    Label* m_textLbl = nullptr;
    Label* m_captionLbl = nullptr;
};

} // namespace kit
