#pragma once
// config.ini, the installation's settings file in the program folder. Its group Install is
// written by the setup package in GB2312; the program writes only numbers and booleans.
// Every access reads or rewrites the file at once through the profile reader, which keeps
// the bytes of every line it does not change, so GB2312 texts survive the program's writes.

#include <QString>

class ConfigFile
{
public:
    // The value that state/first holds once the first-run guide has been shown.
    static constexpr int firstRunDone = 102;

    explicit ConfigFile(QString path = defaultPath());

    // The program folder joined with "/config.ini".
    static QString defaultPath();

    const QString& path() const { return path_; }

    // [Install], written by the setup package.
    int productType() const;       // 0 when missing or not a number
    QString productName() const;   // empty when missing
    QString productNameEn() const; // empty when missing
    QString setupName() const;     // empty when missing
    QString urlName() const;       // empty when missing
    QString exeName() const;       // empty when missing

    // core/lang: 1 Chinese, 2 English, 3 Japanese. `whenMissing` when there is no such key
    // (each reader has its own); 0 when the value is not a number.
    int language(int whenMissing) const;
    bool setLanguage(int language) const;

    // state/first: any value other than firstRunDone shows the first-run guide.
    int firstRunState() const;
    bool isFirstRun() const { return firstRunState() != firstRunDone; }
    bool markFirstRunDone() const;

    // Setting/bCloseToTrayIcon: false when missing.
    bool closeToTray() const;
    bool setCloseToTray(bool enabled) const;

private:
    QString installText(const char* key) const;

    QString path_;
};

// The conversions a settings value goes through: decimal text to int (0 when it is none)
// and text to boolean ("", "0" and "false" in any case are false, all else true).
int settingsInt(const QString& text);
bool settingsBool(const QString& text);
