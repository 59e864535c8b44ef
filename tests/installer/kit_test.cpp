#include <Frame.h>
#include <MessageBox.h>
#include <SequenceControls.h>
#include <Shadow.h>
#include <Skin.h>
#include <common/sevenzip.h>

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A 7z archive of the given files, made in memory.
std::string makeArchive(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::vector<std::string>& folders = {})
{
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    for (const std::string& folder : folders) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, folder.c_str());
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        archive_write_header(writer, entry);
        archive_entry_free(entry);
    }
    for (const auto& [name, bytes] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_write_header(writer, entry);
        archive_write_data(writer, bytes.data(), bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

std::string itemOf(sevenzip::Handle archive, const char* name)
{
    int index = -1;
    std::uint64_t size = 0;
    if (sevenzip::Find7zItem(archive, name, &index, &size) != sevenzip::kOk)
        return "<missing>";
    std::string bytes(size, '\0');
    EXPECT_EQ(sevenzip::Unzip7zItem(archive, index, bytes.data()), sevenzip::kOk);
    return bytes;
}

void openProgramSkin()
{
    QFile resource(":/ZIPRES/147");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kit::Skin::instance().openFromMemory(resource.readAll()));
}

} // namespace

TEST(SkinArchive, FindsItemsByEitherSeparatorAndAnyCase)
{
    const std::string archive = makeArchive({{"mainWnd.xml", "<Window/>"},
                                             {"res/mainWnd/bg1.png", "png"},
                                             {"res/空.txt", ""},
                                             {"res/中文/图.png", "图"}},
                                            {"res", "res/mainWnd"});
    sevenzip::Handle handle = sevenzip::Open7zMemory(archive.data(), archive.size());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(itemOf(handle, "MainWnd.xml"), "<Window/>");
    EXPECT_EQ(itemOf(handle, "res\\mainWnd\\bg1.png"), "png");
    EXPECT_EQ(itemOf(handle, "res/空.txt"), "");
    EXPECT_EQ(itemOf(handle, "res\\中文\\图.png"), "图");
    EXPECT_EQ(itemOf(handle, "res/mainWnd"), "<missing>");
    EXPECT_EQ(sevenzip::Find7zItem(handle, nullptr, nullptr, nullptr), sevenzip::kFailed);
    EXPECT_EQ(sevenzip::Close7z(handle), sevenzip::kOk);
    EXPECT_EQ(sevenzip::Close7z(nullptr), sevenzip::kFailed);
}

TEST(SkinArchive, DamagedDataLosesFilesButNeverGivesWrongBytes)
{
    std::string first(4000, 'a'), second(4000, 'b');
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<char>('a' + i * 7 % 26),
        second[i] = static_cast<char>('A' + i * 11 % 26);
    std::string archive = makeArchive({{"one.txt", first}, {"two.txt", second}});
    archive[40] = static_cast<char>(archive[40] ^ 0x55); // inside the packed data
    sevenzip::Handle handle = sevenzip::Open7zMemory(archive.data(), archive.size());
    if (handle) {
        const std::string one = itemOf(handle, "one.txt"), two = itemOf(handle, "two.txt");
        EXPECT_TRUE(one == first || one == "<missing>");
        EXPECT_TRUE(two == second || two == "<missing>");
        EXPECT_FALSE(one == first && two == second);
        sevenzip::Close7z(handle);
    }
    EXPECT_EQ(sevenzip::Open7zMemory("not an archive", 14), nullptr);
}

TEST(FrameSequence, PlaysTheOrderItsFlagsAsk)
{
    struct Case
    {
        int count;
        bool round;
        bool loop;
        std::vector<int> frames; // -1 marks the stop
    } cases[] = {
        {3, true, true, {0, 1, 2, 1, 0, 1, 2, 1}}, {3, false, true, {0, 1, 2, 0, 1, 2}},
        {3, false, false, {0, 1, 2, -1}},          {3, true, false, {0, 1, 2, 1, -1}},
        {2, true, true, {0, 1, 0, 1, 0}},          {0, false, true, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        kit::FrameSequence sequence;
        sequence.count = c.count;
        sequence.round = c.round;
        sequence.loop = c.loop;
        std::vector<int> frames;
        while (frames.size() < c.frames.size()) {
            const auto step = sequence.Advance();
            frames.push_back(
                step.step == kit::FrameSequence::Step::Stop ? -1 : static_cast<int>(step.frame));
            if (frames.back() == -1)
                break;
        }
        EXPECT_EQ(frames, c.frames) << c.count << c.round << c.loop;
    }
}

TEST(FrameSequence, AttributesFollowTheLayoutRules)
{
    kit::CSequenceLabelUI label;
    EXPECT_TRUE(label.SetAttribute("sequenceloop", "False"));
    EXPECT_TRUE(label.SetAttribute("SequenceCount", "45"));
    EXPECT_FALSE(label.SetAttribute("SequenceBkImage", "x%d.png"));
    EXPECT_EQ(label.GetSequenceCount(), 45);
    EXPECT_EQ(label.GetSequenceBkImage(), "");
    EXPECT_EQ(label.GetSequenceSpan(), 30);
    kit::CSequenceButtonUI button;
    EXPECT_EQ(button.GetSequenceSpan(), 60);
}

TEST(Shadow, BlurIsWiderThanTheParentClearUnderItAndTinted)
{
    kit::ShadowParams params;
    params.size = 6;
    params.sharpness = 10;
    params.darkness = 20;
    params.xOffset = 1;
    params.yOffset = 1;
    params.color = QColor(0x76, 0x3B, 0x00);
    const QImage shadow = kit::renderShadow(params, 100, 60, kit::roundedRectSpans(100, 60, 2));
    ASSERT_EQ(shadow.size(), QSize(112, 72));
    // The shadow window starts size - offset = 5 pixels left of and above the parent.
    for (int y = 0; y < 60; y += 7)
        for (int x = 3; x < 97; x += 9)
            EXPECT_EQ(qAlpha(shadow.pixel(x + 5, y + 5)), 0) << x << "," << y;
    int darkest = 0;
    QRgb sample = 0;
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(shadow.constScanLine(y))[x];
            if (qAlpha(pixel) > darkest)
                darkest = qAlpha(pixel), sample = pixel;
        }
    EXPECT_GT(darkest, 0);
    EXPECT_LE(darkest, 20);
    EXPECT_GT(qRed(sample), qGreen(sample));
    EXPECT_EQ(qBlue(sample), 0);
}

TEST(Shadow, ImageShadowKeepsItsBordersAndLeavesTheCentreOut)
{
    // A 20 by 20 image: its border of 6 pixels red, the rest blue.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(Qt::red));
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    const QImage shadow =
        kit::renderImageShadow(image, QMargins(4, 4, 4, 4), QMargins(2, 2, 2, 2), 100, 60);
    ASSERT_EQ(shadow.size(), QSize(108, 68));
    EXPECT_EQ(shadow.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shadow.pixel(107, 67), qRgb(255, 0, 0));
    EXPECT_EQ(shadow.pixel(54, 2), qRgb(255, 0, 0)); // the top edge, stretched
    EXPECT_EQ(qAlpha(shadow.pixel(54, 34)), 0);      // no centre part
    EXPECT_EQ(qAlpha(shadow.pixel(6, 34)), 0);       // where the parent lies
}

TEST(Shadow, SettersRefuseValuesOutOfRange)
{
    kit::CWndShadow shadow;
    EXPECT_FALSE(shadow.SetSharpness(25));
    EXPECT_EQ(shadow.params().sharpness, 5);
    EXPECT_TRUE(shadow.SetSize(-20));
    EXPECT_FALSE(shadow.SetPosition(0, 21));
    EXPECT_FALSE(shadow.SetDarkness(256));
}

TEST(Frame, BuildsTheMainLayoutAndIgnoresEscape)
{
    openProgramSkin();
    kit::CDuiFrame frame({4, 147, QString(), "MessageBox1Wnd.xml", "MessageBox1Wnd"});
    ASSERT_TRUE(frame.Create("test"));
    EXPECT_EQ(frame.size(), QSize(360, 180));
    ASSERT_NE(frame.FindControl<kit::Button>("okBtn"), nullptr);
    frame.show();
    QTest::keyClick(&frame, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.isVisible());
}

TEST(Frame, ShadowTakesTheLayoutsValues)
{
    openProgramSkin();
    kit::CDuiFrame frame({4, 147, QString(), "MainWnd.xml", "MainWnd"});
    ASSERT_TRUE(frame.Create("test"));
    EXPECT_EQ(frame.size(), QSize(600, 400));
    const kit::ShadowParams& shadow = frame.shadow().params();
    EXPECT_EQ(shadow.size, 6);
    EXPECT_EQ(shadow.sharpness, 10);
    EXPECT_EQ(shadow.darkness, 20);
    EXPECT_EQ(shadow.xOffset, 2);
    EXPECT_EQ(shadow.yOffset, 2);
    // #26003B76 as a Windows colour value: red 0x76, green 0x3B, blue 0; 0x26 unused.
    EXPECT_EQ(shadow.color, QColor(0x76, 0x3B, 0x00));
}

TEST(MessageBox, ResultTellsWhichButtonEndedIt)
{
    openProgramSkin();
    struct Case
    {
        const char* layout;
        const char* button; // null: closed by the system
        int result;
    } cases[] = {
        {"NetworkTipWnd.xml", "okBtn", kit::CMessageBoxWnd::OkResult},
        {"NetworkTipWnd.xml", "cancelBtn", kit::CMessageBoxWnd::CancelResult},
        {"NetworkTipWnd.xml", "closebtn", kit::CMessageBoxWnd::OtherResult},
        {"MessageBox2Wnd.xml", nullptr, kit::CMessageBoxWnd::CancelResult},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&c] {
            kit::CMessageBoxWnd* box = kit::CMessageBoxWnd::current();
            ASSERT_NE(box, nullptr);
            if (c.button)
                box->FindControl<kit::Button>(c.button)->Activate();
            else
                box->close();
        });
        const QString text = "正文";
        const QString caption = "标题";
        kit::DuiFrameSettings settings{4, 147, QString(), c.layout, QString()};
        EXPECT_EQ(kit::CMessageBoxWnd::Show(nullptr, settings, &text, &caption), c.result)
            << c.layout;
    }
}

TEST(Label, TextSlightlyOverOneLineBreaksAfterAClauseMark)
{
    QFont font("Sans Serif");
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const QString tip = "检测到计算机中已存在此软件，是否为您更新为最新版本？";
    const int width = metrics.horizontalAdvance(tip) * 3 / 4;
    EXPECT_EQ(kit::balancedLines(tip, metrics, width),
              "检测到计算机中已存在此软件，\n是否为您更新为最新版本？");
    // A text that fits, one that already has its lines, and one without a clause mark.
    EXPECT_EQ(kit::balancedLines(tip, metrics, width * 2), tip);
    EXPECT_EQ(kit::balancedLines("第一行\r\n第二行", metrics, 10), "第一行\r\n第二行");
    EXPECT_EQ(kit::balancedLines("没有标点的一段很长的文字", metrics, 40),
              "没有标点的一段很长的文字");
}
