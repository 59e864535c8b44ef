#include "MessageBox.h"

#include "WindowOrigin.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace kit {
namespace {
QPointer<CMessageBoxWnd> openBox;
}

CMessageBoxWnd::CMessageBoxWnd(const DuiFrameSettings& settings, QWidget* parent)
    : CDuiFrame(settings, parent)
{}

CMessageBoxWnd* CMessageBoxWnd::current()
{
    return openBox.data();
}

void CMessageBoxWnd::InitWindow()
{
    CDuiFrame::InitWindow();
    m_okBtn = FindControl<Button>("okBtn");
    m_cancelBtn = FindControl<Button>("cancelBtn");
    m_textLbl = FindControl<Label>("textLbl");
    m_captionLbl = FindControl<Label>("captionLbl");
}

void CMessageBoxWnd::OnClick(Control* sender)
{
    if (sender && sender == m_okBtn) {
        m_result = OkResult;
        Close(1);
    } else if (sender && sender == m_cancelBtn) {
        m_result = CancelResult;
        Close(1);
    } else {
        CDuiFrame::OnClick(sender);
        m_result = OtherResult;
    }
}

int CMessageBoxWnd::Show(QWidget* parent, const DuiFrameSettings& settings, const QString* text,
                         const QString* caption)
{
    CMessageBoxWnd box(settings, parent);
    if (!box.Create("消息框"))
        return CancelResult;
    if (text && box.m_textLbl)
        box.m_textLbl->SetText(*text);
    if (caption && box.m_captionLbl)
        box.m_captionLbl->SetText(*caption);
    const QRect area = parent ? QRect(windowOrigin(parent->window()), parent->window()->size())
                              : QGuiApplication::primaryScreen()->availableGeometry();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    QPointer<CMessageBoxWnd> outer = openBox;
    openBox = &box;
    box.exec();
    openBox = outer;
    return box.m_result;
}

} // namespace kit
