#pragma once
// Controls that play an animation of numbered frames from the skin: each timer tick formats
// the frame number into the pattern and shows that image as the control's background.

#include "Controls.h"

#include <QBasicTimer>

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

class CSequenceButtonUI : public Button
{
    Q_OBJECT
public:
    explicit CSequenceButtonUI(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    void SetSequenceBkImage(const QString& pattern) { m_player.pattern = pattern; }
    QString GetSequenceBkImage() const { return m_player.pattern; }
    void SetSequenceCount(int count) { m_player.sequence.count = count; }
    int GetSequenceCount() const { return m_player.sequence.count; }
    void SetSequenceSpan(int span) { m_player.span = span; }
    int GetSequenceSpan() const { return m_player.span; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    SequencePlayer m_player;
    bool m_initialised = false;
};

class CSequenceLabelUI : public Label
{
    Q_OBJECT
public:
    explicit CSequenceLabelUI(QWidget* parent = nullptr);
    ~CSequenceLabelUI() override;
    bool SetAttribute(const QString& name, const QString& value) override;
    void Start() { m_player.Start(); }
    void Stop() { m_player.Stop(); }
    void SetSequenceBkImage(const QString& pattern) { m_player.pattern = pattern; }
    QString GetSequenceBkImage() const { return m_player.pattern; }
    void SetSequenceCount(int count) { m_player.sequence.count = count; }
    int GetSequenceCount() const { return m_player.sequence.count; }
    void SetSequenceSpan(int span) { m_player.span = span; }
    int GetSequenceSpan() const { return m_player.span; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    SequencePlayer m_player;
    bool m_initialised = false;
};

} // namespace kit
