#pragma once
// Running the staged converters and the tools that read their results back.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace standins_test {

struct Outcome
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
};

// The staged program folder and the shipped sample drawings.
QString stageDir();
QString toolPath(const QString& name);
QString samplePath(const QString& name);

// Runs a program to its end (at most `timeoutMs`) and collects what it printed.
Outcome run(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

QByteArray readFile(const QString& path);

} // namespace standins_test
