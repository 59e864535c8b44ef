#include <analytics/exception.h>
#include <analytics/records.h>

#include <json/json.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>

namespace corvex::sensors {

namespace {

bool isInt64(const Json::Value& value)
{
    return value.isNumeric() && value.isIntegral() && value.isInt64();
}

bool isInt32(const Json::Value& value)
{
    return value.isNumeric() && value.isIntegral() && value.isInt();
}

} // namespace

std::shared_ptr<CxUser> CxUser::fromLoginInfo(const std::string& reply)
{
    auto user = std::make_shared<CxUser>();
    if (reply.empty())
        return user;

    std::string text = ensureUtf8(reply);
    text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
        !root.isObject() || !root["userinfo"].isObject())
        return user;
    const Json::Value& info = root["userinfo"];

    const Json::Value& uid = info["uid"];
    if (!isInt64(uid) || uid.asInt64() == 0)
        return user;
    user->id = std::to_string(uid.asInt64());

    if (info["username"].isString())
        user->name = info["username"].asString();
    if (isInt32(info["accounttype"])) {
        user->type = info["accounttype"].asInt();
        std::string* byType[] = {nullptr,       &user->mobilephone, &user->email,
                                 &user->weixin, &user->qq,          &user->did};
        if (user->type >= 1 && user->type <= 5)
            *byType[user->type] = user->name;
    }
    if (info["bindemail"].isString()) {
        std::string email = info["bindemail"].asString();
        if (user->email.empty() && !email.empty())
            user->email = email;
    }
    const Json::Value& mobile = info["bindmobile"];
    if (mobile.isString() || isInt64(mobile)) {
        std::string value =
            mobile.isString() ? mobile.asString() : std::to_string(mobile.asInt64());
        if (user->mobilephone.empty() && !value.empty())
            user->mobilephone = value;
    }
    if (info["head_portrait"].isString())
        user->portrait = info["head_portrait"].asString();
    if (info["nickname"].isString())
        user->nickname = info["nickname"].asString();
    if (isInt64(info["createtime"]))
        user->created = info["createtime"].asInt64();
    if (isInt64(info["lastlogintime"]))
        user->lastLogin = info["lastlogintime"].asInt64();
    if (info["lastloginip"].isString())
        user->lastIp = info["lastloginip"].asString();

    const Json::Value& vip = info["vip"];
    if (vip.isArray() && vip.size() > 0 && vip[0].isObject()) {
        const Json::Value& first = vip[0];
        // A level that is no 32-bit integer (a text, a larger number) is left at 0.
        const Json::Value& level = first["auth_type"];
        if (isInt32(level) && level.asInt() != 0)
            user->vipLevel = level.asInt();
        if (isInt64(first["auth_value"]))
            user->vipEndDate = first["auth_value"].asInt64();
    }
    return user;
}

} // namespace corvex::sensors
