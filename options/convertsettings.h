#pragma once
// convert.ini, the user's state in the program folder: the output options of each conversion
// kind, the device id and folders, and the remembered account. QSettings' own INI format
// without a codec. Each access opens the file, reads or writes, and lets it go; every key,
// its group and its default stand in one table in the source.

#include <QString>
#include <optional>

// Option indexes: the 0-based position of the chosen entry in the list its panel shows.
enum class ConvertOption
{
    VersionFileType,  // dwg2dwf/filetype: 0 DWG, 1 DXF
    VersionVersion,   // dwg2dwf/version: row of the version table
    PdfPageSize,      // dwg2pdf/pagesize
    PdfDpi,           // dwg2pdf/dpi
    PdfColorMode,     // dwg2pdf/colormode
    PdfBackground,    // dwg2pdf/backgroudcolor
    ImagePageSize,    // dwg2img/pagesize
    ImageColorMode,   // dwg2img/colormode
    ImageBackground,  // dwg2img/backgroudcolor
    ImageType,        // dwg2img/imgtype
    ImageDpi,         // dwg2img/dpi: read by jobs, written by nothing
    PdfToCadFileType, // pdf2dwg/filetype: 0 DWG, 1 DXF
    PdfToCadVersion,  // pdf2dwg/version
    DwgDxfVersion,    // dwg2dxf/version
};

// Plain texts.
enum class ConvertText
{
    OutputPath,   // core/outputpath: output folder of all kinds, "/" separators
    OpenFilePath, // core/openfilepath: where the next open dialog starts
    UserName,     // login/username
    NickName,     // login/nickname
    HeadImage,    // login/headimg
    WechatId,     // login/wechatid
    UserKind,     // login/userkind: empty, "1" WeChat or "2" QQ scan
    AutoLogin,    // login/autologin: "0" or "1"
    Remember,     // login/remmber: "0" or "1"
};

// Values stored protected for the current user.
enum class ConvertSecret
{
    Password,           // login/key: the password of the automatic login
    RememberedPassword, // login/key2: the password that fills the login field
    LoginToken,         // login/loginkey: the token sent with account requests
};

class ConvertSettings
{
public:
    explicit ConvertSettings(QString path = defaultPath());

    // The program folder joined with "/convert.ini".
    static QString defaultPath();

    const QString& path() const { return path_; }
    bool fileExists() const;

    // The stored index, or nothing when the key is absent.
    std::optional<int> storedIndex(ConvertOption option) const;

    // The index to use: the stored one (0 for a text that is no number), else the option's
    // default. Options whose default belongs in the file are written back: some whenever
    // they are found absent, the two version lists of the PDF-to-drawing and DWG/DXF panels
    // only when there is no file at all.
    int index(ConvertOption option) const;
    bool setIndex(ConvertOption option, int index) const;

    // The stored text, else the default: the desktop folder for the two folders (the output
    // folder is then written back), empty for the rest.
    QString text(ConvertText key) const;
    bool setText(ConvertText key, const QString& value) const;

    // core/uuid: 32 lower-case hexadecimal digits. Created and stored when empty.
    QString deviceId() const;

    // core/isinstall: true exactly once, when the mark was absent or empty; it is written then.
    bool markInstalled() const;

    // Protected values. Reading accepts the current protected form and the older forms
    // (Base64 of the password's Latin-1 bytes, the plain token); a protected value that was
    // altered, or sealed by another user, reads as empty. Writing an empty text stores the
    // empty text; anything else is stored protected, or not at all when protection fails.
    QString secret(ConvertSecret key) const;
    bool setSecret(ConvertSecret key, const QString& value) const;

    // Logout: empties login/key, login/wechatid and login/nickname; the account name and the
    // token stay.
    bool recordLogout() const;

    // The group and key of a value, as written in the file ("dwg2pdf/dpi").
    static QString keyOf(ConvertOption option);
    static QString keyOf(ConvertText key);
    static QString keyOf(ConvertSecret key);

private:
    QString path_;
};
