// The tracker's value types: exception texts, the login reply, text conversion, context
// properties.
#include <analytics/context_properties.h>
#include <analytics/exception.h>
#include <analytics/records.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace corvex::sensors;

TEST(CxException, TextForms)
{
    CxException error(-1, "m", "f", "g", 7);
    EXPECT_EQ(error.toString("; "),
              "FileName: f; FunctionName: g; LineNo: 7; Code: -1; Message: m");
    EXPECT_STREQ(error.what(), "m");
    std::ostringstream out;
    out << error;
    EXPECT_EQ(out.str(), "Code: -1\nMessage: m\nFilename: f\nFunctionName: g\nLineNo: 7\n");
}

TEST(EnsureUtf8, KeepsUtf8AndConvertsTheAnsiCodePage)
{
    EXPECT_EQ(ensureUtf8("plain"), "plain");
    EXPECT_EQ(ensureUtf8("\xe4\xb8\xad\xe6\x96\x87"), "\xe4\xb8\xad\xe6\x96\x87"); // 中文
    EXPECT_EQ(ensureUtf8("\xd6\xd0\xce\xc4"), "\xe4\xb8\xad\xe6\x96\x87");         // GBK 中文
    // Not UTF-8 by the tracker's strict test: control characters, overlong forms,
    // surrogates and cut sequences.
    for (const char* bad : {"a\x01", "\x7f", "\xc0\xaf", "\xed\xa0\x80", "\xe4\xb8", "\x80"})
        EXPECT_FALSE(isTrackerUtf8(bad)) << bad;
    EXPECT_TRUE(isTrackerUtf8("tab\tlf\ncr\r\xf0\x9f\x98\x80"));
}

struct LoginCase
{
    const char* name;
    const char* reply;
    CxUser expected;
};

CxUser user(std::string id, std::string name = {}, int type = 0)
{
    CxUser u;
    u.id = std::move(id);
    u.name = std::move(name);
    u.type = type;
    return u;
}

TEST(CxUser, FromLoginInfo)
{
    CxUser email = user("7", "a@b.c", 2);
    email.email = "a@b.c";
    CxUser mobile = user("7", "wx", 3);
    mobile.weixin = "wx";
    mobile.mobilephone = "13800000000";
    CxUser big = user("12345678901");
    CxUser full = user("9", "n", 1);
    full.mobilephone = "n";
    full.email = "e@x";
    full.nickname = "nick";
    full.portrait = "p.png";
    full.created = 100;
    full.lastLogin = 200;
    full.lastIp = "1.2.3.4";
    full.vipLevel = 3;
    full.vipEndDate = 300;
    CxUser gbk = user("5", "\xe5\xbc\xa0\xe4\xb8\x89"); // 张三
    CxUser tabs = user("5", "ab");

    const LoginCase cases[] = {
        {"empty", "", {}},
        {"not json", "{oops", {}},
        {"uid zero", R"({"userinfo":{"uid":0,"username":"x"}})", {}},
        {"uid text", R"({"userinfo":{"uid":"7","username":"x"}})", {}},
        {"uid missing", R"({"userinfo":{"username":"x"}})", {}},
        {"uid beyond 32 bits", R"({"userinfo":{"uid":12345678901}})", big},
        {"own name wins over bound e-mail",
         R"({"userinfo":{"uid":7,"username":"a@b.c","accounttype":2,"bindemail":"other@x"}})",
         email},
        {"bound mobile as number",
         R"({"userinfo":{"uid":7,"username":"wx","accounttype":3,"bindmobile":13800000000}})",
         mobile},
        {"every field",
         R"({"userinfo":{"uid":9,"username":"n","accounttype":1,"bindemail":"e@x",
             "nickname":"nick","head_portrait":"p.png","createtime":100,"lastlogintime":200,
             "lastloginip":"1.2.3.4","vip":[{"auth_type":3,"auth_value":300}]}})",
         full},
        {"vip as object", R"({"userinfo":{"uid":12345678901,"vip":{"auth_type":3}}})", big},
        {"vip empty", R"({"userinfo":{"uid":12345678901,"vip":[]}})", big},
        {"reply in the ANSI code page",
         "{\"userinfo\":{\"uid\":5,\"username\":\"\xd5\xc5\xc8\xfd\"}}", gbk},
        {"tabs removed", "{\"userinfo\":{\"uid\":5,\"username\":\"a\tb\"}}", tabs},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = CxUser::fromLoginInfo(c.reply);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->id, c.expected.id);
        EXPECT_EQ(got->name, c.expected.name);
        EXPECT_EQ(got->type, c.expected.type);
        EXPECT_EQ(got->email, c.expected.email);
        EXPECT_EQ(got->mobilephone, c.expected.mobilephone);
        EXPECT_EQ(got->weixin, c.expected.weixin);
        EXPECT_EQ(got->nickname, c.expected.nickname);
        EXPECT_EQ(got->portrait, c.expected.portrait);
        EXPECT_EQ(got->created, c.expected.created);
        EXPECT_EQ(got->lastLogin, c.expected.lastLogin);
        EXPECT_EQ(got->lastIp, c.expected.lastIp);
        EXPECT_EQ(got->vipLevel, c.expected.vipLevel);
        EXPECT_EQ(got->vipEndDate, c.expected.vipEndDate);
    }
}

namespace {

std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CxException& error) {
        EXPECT_EQ(error.code(), -1);
        return error.message();
    }
    return "no exception";
}

} // namespace

TEST(CxContextProperties, AbGroupValues)
{
    using P = CxContextProperties::ContextProperty;
    for (const char* good : {"A", "AB", "A1", "Z99"}) {
        CxContextProperties context;
        context.setStringProperty(P::AbGroup, {CxEvent::Click}, good);
        ASSERT_EQ(context.getEventProperties(CxEvent::Click).size(), 1u) << good;
    }
    const std::pair<const char*, const char*> bad[] = {
        {"a", "First char is not in A to Z"},
        {"1A", "First char is not in A to Z"},
        {"Ab", "second char is not in A to Z and 0 to 9"},
        {"AB!", "third char is not in A to Z and 0 to 9"},
        {"ABCD", "value's length is great than 3."},
    };
    for (const auto& [value, message] : bad) {
        CxContextProperties context;
        EXPECT_EQ(
            messageOf([&] { context.setStringProperty(P::AbGroup, {CxEvent::Click}, value); }),
            message);
        EXPECT_TRUE(context.getEventProperties(CxEvent::Click).empty());
    }
    CxContextProperties empty;
    empty.setStringProperty(P::AbGroup, {CxEvent::Click}, "");
    EXPECT_TRUE(empty.getEventProperties(CxEvent::Click).empty());
}

TEST(CxContextProperties, KindsDuplicatesAndCopies)
{
    using P = CxContextProperties::ContextProperty;
    CxContextProperties context;
    context.setStringProperty(P::AbGroup, {CxEvent::Click, CxEvent::View}, "IN");
    EXPECT_EQ(context.getEventProperties(CxEvent::Click).size(), 1u);
    EXPECT_EQ(context.getEventProperties(CxEvent::View).size(), 1u);
    EXPECT_TRUE(context.getEventProperties(CxEvent::Activity).empty());
    EXPECT_EQ(messageOf([&] { context.setStringProperty(P::AbGroup, {CxEvent::Task}, "B"); }),
              "Property[cxc_ab] already exist!");

    CxContextProperties overflow;
    EXPECT_EQ(
        messageOf([&] {
            overflow.setStringProperty(P::Label, {CxEvent::Click, static_cast<CxEvent>(15)}, "x");
        }),
        "CxEvent[15] overflow!");
    EXPECT_EQ(overflow.getEventProperties(CxEvent::Click).size(), 1u);
    EXPECT_EQ(messageOf([&] { overflow.getEventProperties(static_cast<CxEvent>(15)); }),
              "CxEvent[15] overflow!");
    EXPECT_NO_THROW(overflow.getEventProperties(CxEvent::AppOpenNotification));
    EXPECT_EQ(messageOf([&] { CxContextProperties::toString(static_cast<P>(2)); }),
              "Context property[2] Unknown!");

    CxContextProperties copy;
    copy = context;
    context = CxContextProperties(); // the copy owns its own values
    const auto& entries = copy.getEventProperties(CxEvent::View);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "cxc_ab");
    EXPECT_EQ(*static_cast<const std::string*>(entries[0].value), "IN");
    EXPECT_EQ(entries[0].value, copy.getEventProperties(CxEvent::Click)[0].value);
    EXPECT_EQ(messageOf([&] { copy.setStringProperty(P::AbGroup, {}, "B"); }),
              "Property[cxc_ab] already exist!");
}
