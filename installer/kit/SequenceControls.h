#pragma once
// Controls that play an animation of numbered frames from the skin: each timer tick formats
// the frame number into the pattern and shows that image as the control's background.

#include "Controls.h"

#include <QBasicTimer>
#include <QShowEvent>
#include <QTimerEvent>

#include <cstdint>

namespace kit {

// The frame order: forward or back and forth, looping or stopping at the end.
struct FrameSequence
{
    bool loop = true;
    bool round = true;
    bool forward = true;
    std::uint32_t frameIndex = 0;
    int count = 0;

    enum class Step
    {
        Show, // show frame `frame`
        Stop, // the sequence has ended: stop the timer
    };
    struct Result
    {
        Step step;
        std::uint32_t frame;
    };
    // One tick: which frame to show now, then moves on.
    Result Advance();
};

// Shared by the button and the label: the attributes and the timer 2100.
class SequencePlayer
{
public:
    static constexpr int kTimerId = 2100;
    explicit SequencePlayer(Control* owner, int span, bool round);
    bool SetAttribute(const QString& name, const QString& value);
    void Init();  // starts the timer when autostart is set
    void Start(); // from the first frame
    void Stop();
    void Tick();
    bool owns(int timerId) const { return timerId == m_timer.timerId(); }

    QString pattern;
    bool autoStart = false;
    FrameSequence sequence;
    int span;

private:
    Control* m_owner;
    QBasicTimer m_timer;
};

// What the button and the label share: the player behind the sequence attributes, and the
// first show that starts a sequence marked autostart.
template <class Base> class SequenceControl : public Base
{
public:
    SequenceControl(QWidget* parent, int span, bool round)
        : Base(parent), m_player(this, span, round)
    {}
    bool SetAttribute(const QString& name, const QString& value) override
    {
        return m_player.SetAttribute(name, value) || Base::SetAttribute(name, value);
    }
    void SetSequenceBkImage(const QString& pattern) { m_player.pattern = pattern; }
    QString GetSequenceBkImage() const { return m_player.pattern; }
    void SetSequenceCount(int count) { m_player.sequence.count = count; }
    int GetSequenceCount() const { return m_player.sequence.count; }
    void SetSequenceSpan(int span) { m_player.span = span; }
    int GetSequenceSpan() const { return m_player.span; }

protected:
    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event);
        if (!m_initialised) {
            m_initialised = true;
            m_player.Init();
        }
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (m_player.owns(event->timerId()))
            m_player.Tick();
        else
            Base::timerEvent(event);
    }

    SequencePlayer m_player;

private:
    bool m_initialised = false;
};

class CSequenceButtonUI : public SequenceControl<Button>
{
    Q_OBJECT
public:
    explicit CSequenceButtonUI(QWidget* parent = nullptr);
};

class CSequenceLabelUI : public SequenceControl<Label>
{
    Q_OBJECT
public:
    explicit CSequenceLabelUI(QWidget* parent = nullptr);
    ~CSequenceLabelUI() override;
    void Start() { m_player.Start(); }
    void Stop() { m_player.Stop(); }
};

} // namespace kit
