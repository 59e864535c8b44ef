#pragma once
// Option panels against a convert.ini of their own: each test runs in a scratch program folder.

#include "options/convertsettings.h"
#include "options/optionpanel.h"

#include "scratch/scratchfolder.h"

#include <QComboBox>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace paneltest {

inline QString convertIni()
{
    return ConvertSettings::defaultPath();
}

// Writes convert.ini as a user's earlier runs left it.
inline void writeConvertIni(const QByteArray& contents)
{
    scratch::writeProgramFile(QStringLiteral("convert.ini"), contents);
}

inline std::optional<int> stored(ConvertOption option)
{
    return ConvertSettings().storedIndex(option);
}

// The keys of one group, as the file holds them.
inline QStringList keysOf(const QString& group)
{
    QSettings settings(convertIni(), QSettings::IniFormat);
    settings.beginGroup(group);
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

inline QComboBox* list(const QWidget& panel, const char* name)
{
    auto* combo = panel.findChild<QComboBox*>(QString::fromLatin1(name));
    EXPECT_NE(combo, nullptr) << name;
    return combo;
}

inline QString shown(const QWidget& panel, const char* name)
{
    return list(panel, name)->currentText();
}

inline QStringList entries(const QWidget& panel, const char* name)
{
    QStringList texts;
    const QComboBox* combo = list(panel, name);
    for (int row = 0; row < combo->count(); ++row)
        texts << combo->itemText(row);
    return texts;
}

// The click reports sent since the last call, as (caption, text). The test binary
// reads them back from the event log of a strict-mode tracker (see clickrecorder.cpp).
using ReportList = QList<std::pair<QString, QString>>;
ReportList takeReports();

} // namespace paneltest
