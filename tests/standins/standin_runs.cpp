#include "standin_runs.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace standins_test {

QString stageDir()
{
    return qEnvironmentVariable("PLOTWISE_STAGE_DIR", QStringLiteral(PLOTWISE_STAGED_PROGRAM_DIR));
}

QString toolPath(const QString& name)
{
    return name == "mudraw.exe" ? stageDir() + "/mudraw.exe" : stageDir() + "/tools/" + name;
}

QString samplePath(const QString& name)
{
    return QStringLiteral(PLOTWISE_SAMPLES_DIR) + "/" + name;
}

Outcome run(const QString& program, const QStringList& arguments, int timeoutMs,
            const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForStarted(10000)) {
        result.standardError = process.errorString().toUtf8();
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        result.crashed = true;
    }
    result.crashed = result.crashed || process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace standins_test
