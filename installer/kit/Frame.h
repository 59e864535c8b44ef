#pragma once
// The frame window that every installer window derives from: built from a layout of the
// skin, without the system's caption, dragged by the layout's caption area, deaf to Escape,
// and with a drop shadow when the layout asks for one.

#include "Controls.h"
#include "Shadow.h"

#include <QDialog>
#include <QHash>
#include <QMap>

class QTimer;

namespace kit {

struct DuiFrameSettings
{
    int resourceType = 4; // the skin is an archive held in the program
    int resourceId = 147; // the archive's resource number
    QString skinFolder;   // folder of the layout inside the archive
    QString skinFile;     // the layout file
    QString windowClassName;
};

class CDuiFrame : public QDialog, public NotifySink
{
    Q_OBJECT
public:
    explicit CDuiFrame(DuiFrameSettings settings, QWidget* parent = nullptr);
    ~CDuiFrame() override;

    // Builds the layout and runs InitWindow; false when the layout cannot be read.
    bool Create(const QString& title);
    QString GetWindowClassName() const { return m_settings.windowClassName; }
    // Where the layout comes from: the archive resource and the file inside it.
    QString GetSkinFolder() const { return m_settings.skinFolder; }
    QString GetSkinFile() const { return m_settings.skinFile; }
    int GetResourceType() const { return m_settings.resourceType; }
    int GetResourceID() const { return m_settings.resourceId; }

    template <typename T = Control> T* FindControl(const QString& name) const
    {
        return findChild<T*>(name);
    }
    Control* root() const { return m_root; }
    const CWndShadow& shadow() const { return m_shadow; }

    // Closes the window with `code` once the current event has been handled.
    void Close(int code = 1);
    // Starts or stops a timer that raises "timer" with `id` from the root control.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);

    void Notify(const QString& type, Control* sender, qintptr wParam, qintptr lParam) override;

protected:
    // A control of a class the kit does not know, or null.
    virtual Control* CreateControl(const QString& className);
    virtual void InitWindow();
    virtual void OnClick(Control* sender);
    // Whether a request to close the window is obeyed now.
    virtual bool CanClose() const { return true; }
    // Raises one of the window's own notifications, handled at once or after the current
    // event.
    void RaiseNotify(const QString& type, qintptr wParam, bool queued);
    QString customAttribute(const QString& name) const { return m_windowAttributes.value(name); }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override;

private:
    bool Build(const QByteArray& layout);
    void ApplyShadow();

    DuiFrameSettings m_settings;
    Control* m_root = nullptr;
    QHash<int, QFont> m_fonts;
    QHash<QString, QString> m_windowAttributes;
    QRect m_caption;
    int m_cornerRadius = 0;
    CWndShadow m_shadow;
    QMap<int, QTimer*> m_timers;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace kit
