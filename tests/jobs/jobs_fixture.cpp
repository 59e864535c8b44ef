#include "jobs_fixture.h"

#include "jobs/filelistwindow.h"
#include "jobs/progresswindow.h"

#include "scratch/scratchfolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace fixture {

QString program(const QString& relative)
{
    return scratch::programFolder().filePath(relative);
}

void installConverter(const QString& relative, const QString& script)
{
    const QString target = program(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".script"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIPTED_CONVERTER), target));
    scratch::writeProgramFile(relative + QStringLiteral(".script"), script.toUtf8());
}

void installSucceedingConverters()
{
    installConverter("tools/verwright.exe",
                     "write $5 step=1;write $5 step=3\\nfilesize=100;output $2 100;exit 2");
    installConverter("tools/sheetpress.exe", "output $2 2048;exit 0");
    installConverter("mudraw.exe", "write $2 currpage=2\\ntotalpage=2;pages $after(-o) 2;exit 2");
    installConverter("tools/tracewright.exe", "output $2 500;exit 0");
    installConverter("tools/plotweaver.exe", "output $2 300;exit 0");
}

void resetArgumentRecords()
{
    QDir records(program("args"));
    records.removeRecursively();
    QDir().mkpath(records.path());
    qputenv("SCRIPTED_ARGS", QFile::encodeName(records.path()));
}

std::vector<QStringList> recordedArguments(const QString& converterName)
{
    static const QRegularExpression stamp(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d{3}(-\\d+)?"));
    std::vector<QStringList> lists;
    const QDir records(program("args"));
    for (const QString& name : records.entryList({converterName + ".*.args"}, QDir::Files)) {
        QFile file(records.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            arguments << QString::fromUtf8(QByteArray::fromPercentEncoding(line))
                             .replace(stamp, QStringLiteral("STAMP"));
        }
        lists.push_back(arguments);
    }
    return lists;
}

QString writeSource(const QString& relative, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(program(relative)).absolutePath());
    scratch::writeProgramFile(relative, bytes);
    return program(relative);
}

class ModalCloser::Watcher : public QObject
{
public:
    explicit Watcher(ModalCloser& closer) : closer(closer) { startTimer(20); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        closer.dialogs << QString::fromLatin1(modal->metaObject()->className());
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("message")))
            closer.messages << label->text();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

private:
    ModalCloser& closer;
};

ModalCloser::ModalCloser() : watcher(new Watcher(*this)) {}

ModalCloser::~ModalCloser()
{
    delete watcher;
}

bool waitUntilIdle(const filelistwindow& list, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            for (int i = 0; i < list.rowCount(); ++i) {
                if (list.progressAt(i)->isRunning())
                    return false;
            }
            return true;
        },
        timeoutMs);
}

ProgressWindow* row(const filelistwindow& list, int index)
{
    return list.progressAt(index);
}

} // namespace fixture
