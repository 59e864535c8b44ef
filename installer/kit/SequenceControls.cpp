#include "SequenceControls.h"

#include <QTimerEvent>

namespace kit {

FrameSequence::Result FrameSequence::Advance()
{
    // The end test compares without sign: a count of 0 never ends.
    const std::uint32_t lastFrame = static_cast<std::uint32_t>(count) - 1;
    if (forward && frameIndex > lastFrame) {
        if (round) {
            forward = false;
            frameIndex = static_cast<std::uint32_t>(count) - 2;
        } else {
            frameIndex = 0;
            if (!loop)
                return {Step::Stop, 0};
        }
    }
    if (!forward && frameIndex == 0) {
        if (round)
            forward = true;
        frameIndex = 0;
        if (!loop)
            return {Step::Stop, 0};
    }
    const std::uint32_t shown = frameIndex;
    frameIndex = forward ? frameIndex + 1 : frameIndex - 1;
    return {Step::Show, shown};
}

SequencePlayer::SequencePlayer(Control* owner, int defaultSpan, bool round)
    : span(defaultSpan), m_owner(owner)
{
    sequence.round = round;
}

bool SequencePlayer::SetAttribute(const QString& name, const QString& value)
{
    // Only the literal "false" turns a flag off.
    const bool flag = value != "false";
    if (name == "sequencebkimage")
        pattern = value;
    else if (name.compare("sequencecount", Qt::CaseInsensitive) == 0)
        sequence.count = value.toInt();
    else if (name.compare("sequencespan", Qt::CaseInsensitive) == 0)
        span = value.toInt();
    else if (name.compare("sequenceloop", Qt::CaseInsensitive) == 0)
        sequence.loop = flag;
    else if (name.compare("autostart", Qt::CaseInsensitive) == 0)
        autoStart = flag;
    else if (name.compare("sequenceround", Qt::CaseInsensitive) == 0)
        sequence.round = flag;
    else
        return false;
    return true;
}

void SequencePlayer::Init()
{
    if (autoStart)
        m_timer.start(span, m_owner);
}

void SequencePlayer::Start()
{
    sequence.frameIndex = 0;
    m_timer.start(span, m_owner);
}

void SequencePlayer::Stop()
{
    m_timer.stop();
}

void SequencePlayer::Tick()
{
    if (pattern.isEmpty())
        return;
    const FrameSequence::Result result = sequence.Advance();
    if (result.step == FrameSequence::Step::Stop) {
        m_timer.stop();
        return;
    }
    char name[260];
    std::snprintf(name, sizeof name, pattern.toUtf8().constData(), result.frame);
    m_owner->SetBkImage(QString::fromUtf8(name));
}

CSequenceButtonUI::CSequenceButtonUI(QWidget* parent) : SequenceControl(parent, 60, true) {}

CSequenceLabelUI::CSequenceLabelUI(QWidget* parent) : SequenceControl(parent, 30, false) {}

CSequenceLabelUI::~CSequenceLabelUI()
{
    m_player.Stop();
}

} // namespace kit
