<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
    <context>
        <name>AboutUsW</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>支持多文档、多格式转换、批量处理、高速识别</source>
            <translation>Many files and formats, converted in batches at high speed</translation>
        </message>
        <message>
            <source>在线客服</source>
            <translation>Live chat</translation>
        </message>
        <message>
            <source>MarloCAD在线转换</source>
            <translation>MarloCAD Online</translation>
        </message>
        <message>
            <source>进入官网</source>
            <translation>Website</translation>
        </message>
        <message>
            <source>咨询热线：</source>
            <translation>Hotline: </translation>
        </message>
        <message>
            <source>版本号：</source>
            <translation>Version:</translation>
        </message>
        <message>
            <source>v</source>
            <translation>v</translation>
        </message>
    </context>
    <context>
        <name>DwfsetWindow</name>
        <message>
            <source>输出版本</source>
            <translation>Version</translation>
        </message>
        <message>
            <source>输出类型</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>DWG</source>
            <translation>DWG</translation>
        </message>
        <message>
            <source>DXF</source>
            <translation>DXF</translation>
        </message>
    </context>
    <context>
        <name>DwgsetWindow</name>
        <message>
            <source>输出类型</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>输出版本</source>
            <translation>Version</translation>
        </message>
        <message>
            <source>DWG</source>
            <translation>DWG</translation>
        </message>
        <message>
            <source>DXF</source>
            <translation>DXF</translation>
        </message>
    </context>
    <context>
        <name>DxfsetWindow</name>
        <message>
            <source>输出版本</source>
            <translation>Version</translation>
        </message>
    </context>
    <context>
        <name>FileTypeWindow</name>
        <message>
            <source>Frame</source>
            <translation>Frame</translation>
        </message>
    </context>
    <context>
        <name>ForgetWindow</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>Plotwise重置密码</source>
            <translation>Plotwise: reset password</translation>
        </message>
        <message>
            <source>帐    号：</source>
            <translation>Account:</translation>
        </message>
        <message>
            <source>新密码：</source>
            <translation>New:</translation>
        </message>
        <message>
            <source>确认密码：</source>
            <translation>Confirm:</translation>
        </message>
        <message>
            <source>图片验证码：</source>
            <translation>Image code:</translation>
        </message>
        <message>
            <source>验证码：</source>
            <translation>SMS code:</translation>
        </message>
        <message>
            <source>获取验证码</source>
            <translation>Send Code</translation>
        </message>
        <message>
            <source>Enter</source>
            <translation>Enter</translation>
        </message>
        <message>
            <source>确 定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>&lt;&lt;返回</source>
            <translation>&lt;&lt; Back</translation>
        </message>
    </context>
    <context>
        <name>ImgsetWindow</name>
        <message>
            <source>输出色彩</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>页面大小</source>
            <translation>Size</translation>
        </message>
        <message>
            <source>背景颜色</source>
            <translation>Paper</translation>
        </message>
        <message>
            <source>输出格式</source>
            <translation>Format</translation>
        </message>
    </context>
    <context>
        <name>JobControlWindow</name>
        <message>
            <source>Frame</source>
            <translation>Frame</translation>
        </message>
        <message>
            <source>打开转换后的文件</source>
            <translation>Open the converted file</translation>
        </message>
    </context>
    <context>
        <name>LayerShow</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>选择</source>
            <translation>Hide</translation>
        </message>
        <message>
            <source>颜色</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>   图层</source>
            <translation>   Layer</translation>
        </message>
    </context>
    <context>
        <name>LoginWindow</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>+86</source>
            <translation>+86</translation>
        </message>
        <message>
            <source>输入手机号</source>
            <translation>Phone number</translation>
        </message>
        <message>
            <source>输入图形码</source>
            <translation>Image code</translation>
        </message>
        <message>
            <source>短信验证码</source>
            <translation>SMS code</translation>
        </message>
        <message>
            <source>没有账号</source>
            <translation>New here?</translation>
        </message>
        <message>
            <source>立即注册</source>
            <translation>Sign up</translation>
        </message>
        <message>
            <source>Return</source>
            <translation>Return</translation>
        </message>
        <message>
            <source>输入密码(6-20位，区分大小写)</source>
            <translation>Password (6-20, case-sensitive)</translation>
        </message>
        <message>
            <source>下次自动登录</source>
            <translation>Auto login</translation>
        </message>
        <message>
            <source>忘记密码</source>
            <translation>Forgot?</translation>
        </message>
        <message>
            <source>记住密码</source>
            <translation>Remember</translation>
        </message>
        <message>
            <source>使用其他账号登录</source>
            <translation>Use another account</translation>
        </message>
        <message>
            <source>已有账号， 去登录</source>
            <translation>Log in instead</translation>
        </message>
        <message>
            <source>Enter</source>
            <translation>Enter</translation>
        </message>
        <message>
            <source>我已阅读并同意</source>
            <translation>I accept</translation>
        </message>
        <message>
            <source>《使用协议》</source>
            <translation>the terms</translation>
        </message>
        <message>
            <source>返回登录</source>
            <translation>Log in</translation>
        </message>
        <message>
            <source>&lt;&lt;返回</source>
            <translation>&lt;&lt; Back</translation>
        </message>
        <message>
            <source>请输入原密码</source>
            <translation>Current password</translation>
        </message>
        <message>
            <source>请输入新密码</source>
            <translation>New password</translation>
        </message>
        <message>
            <source>请确认密码</source>
            <translation>Confirm new password</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>Plotwise</source>
            <translation>Plotwise</translation>
        </message>
        <message>
            <source>MARLO ZID CONVERSION SOFTWARE</source>
            <translation>MARLO ZID CONVERSION SOFTWARE</translation>
        </message>
        <message>
            <source>CAD转图片</source>
            <translation>CAD to image</translation>
        </message>
        <message>
            <source>CAD转PDF</source>
            <translation>CAD to PDF</translation>
        </message>
        <message>
            <source>CAD转DWF</source>
            <translation>CAD to DWF</translation>
        </message>
        <message>
            <source>CAD版本转换</source>
            <translation>CAD versions</translation>
        </message>
        <message>
            <source>PDF转CAD</source>
            <translation>PDF to CAD</translation>
        </message>
        <message>
            <source>DWG DXF互转</source>
            <translation>DWG ↔ DXF</translation>
        </message>
        <message>
            <source>咨询热线：</source>
            <translation>Hotline:</translation>
        </message>
        <message>
            <source>当前版本：</source>
            <translation>Version:</translation>
        </message>
        <message>
            <source>官网地址：</source>
            <translation>Website:</translation>
        </message>
        <message>
            <source>正在下载软件资源...</source>
            <translation>Downloading fonts...</translation>
        </message>
        <message>
            <source>QQ 客服：</source>
            <translation>QQ support:</translation>
        </message>
        <message>
            <source>Draftmere</source>
            <translation>Draftmere</translation>
        </message>
        <message>
            <source>正在初始化</source>
            <translation>Preparing</translation>
        </message>
        <message>
            <source>使用教程</source>
            <translation>Guides</translation>
        </message>
        <message>
            <source>点击可复制此QQ群号</source>
            <translation>Click to copy this QQ group number</translation>
        </message>
        <message>
            <source>交流群号：</source>
            <translation>QQ group:</translation>
        </message>
        <message>
            <source>批量拖拽文件到这里也可以添加文件哦～</source>
            <translation>Or drop files here, as many as you like</translation>
        </message>
        <message>
            <source>添加文件</source>
            <translation>Add files</translation>
        </message>
        <message>
            <source>怎样将高版本CAD转换成低版本的CAD文件</source>
            <translation>Saving a drawing for an older CAD version</translation>
        </message>
        <message>
            <source>如何将CAD转换成PDF黑白图纸</source>
            <translation>Turning CAD into black-and-white PDF</translation>
        </message>
        <message>
            <source>CAD图纸如何转换成JPG图文教程</source>
            <translation>CAD drawings to JPG, step by step</translation>
        </message>
        <message>
            <source>打开主界面</source>
            <translation>Open main window</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Exit</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Notice</translation>
        </message>
        <message>
            <source>QQ交流群号已复制成功</source>
            <translation>The QQ group number has been copied</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>MessageWindow</name>
        <message>
            <source>提示信息</source>
            <translation>Notice</translation>
        </message>
        <message>
            <source>确 定</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>注册登录</source>
            <translation>Sign up</translation>
        </message>
    </context>
    <context>
        <name>NoListW</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
    </context>
    <context>
        <name>OptionTables</name>
        <message>
            <source>彩色</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>黑白</source>
            <translation>Mono</translation>
        </message>
        <message>
            <source>灰度</source>
            <translation>Grayscale</translation>
        </message>
        <message>
            <source>黑色</source>
            <translation>Black</translation>
        </message>
        <message>
            <source>白色</source>
            <translation>White</translation>
        </message>
        <message>
            <source>（仅输出DXF格式时有效）</source>
            <translation> (DXF output only)</translation>
        </message>
    </context>
    <context>
        <name>PageShow</name>
        <message>
            <source>MainWindow</source>
            <translation>MainWindow</translation>
        </message>
        <message>
            <source>打开失败，无效的源文件。</source>
            <translation>Could not open: the file is not valid.</translation>
        </message>
        <message>
            <source>第 %1/%2 页</source>
            <translation>Page %1/%2</translation>
        </message>
    </context>
    <context>
        <name>PdfsetWindow</name>
        <message>
            <source>输出色彩</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>页面大小</source>
            <translation>Size</translation>
        </message>
        <message>
            <source>背景颜色</source>
            <translation>Paper</translation>
        </message>
        <message>
            <source>输出质量</source>
            <translation>Quality</translation>
        </message>
    </context>
    <context>
        <name>ProgressWindow</name>
        <message>
            <source>Frame</source>
            <translation>Frame</translation>
        </message>
    </context>
    <context>
        <name>SelectBt</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
    </context>
    <context>
        <name>SetLanguage</name>
        <message>
            <source>中文简体</source>
            <translation>Chinese (Simplified)</translation>
        </message>
        <message>
            <source>英文</source>
            <translation>English</translation>
        </message>
        <message>
            <source>日文</source>
            <translation>Japanese</translation>
        </message>
    </context>
    <context>
        <name>SettingWindow</name>
        <message>
            <source>输出设置</source>
            <translation>Output settings</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>ShareFile</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>Plotwise</source>
            <translation>Plotwise</translation>
        </message>
        <message>
            <source>正在上传文件，请稍后...</source>
            <translation>Uploading the file, please wait...</translation>
        </message>
        <message>
            <source>上传失败，请重试!</source>
            <translation>The upload failed. Please try again.</translation>
        </message>
        <message>
            <source>重新上传</source>
            <translation>Try again</translation>
        </message>
        <message>
            <source>生成文件链接成功！</source>
            <translation>Your link is ready!</translation>
        </message>
        <message>
            <source>复制后可以QQ、邮件等告诉好友
（有效期72小时）</source>
            <translation>Copy it and send it by QQ, e-mail or any other way
(valid for 72 hours)</translation>
        </message>
        <message>
            <source>链接：</source>
            <translation>Link:</translation>
        </message>
        <message>
            <source>提取码：</source>
            <translation>Code:</translation>
        </message>
        <message>
            <source>复制链接及提取码</source>
            <translation>Copy link and code</translation>
        </message>
        <message>
            <source>扫描下载图纸到手机</source>
            <translation>Scan to get it on a phone</translation>
        </message>
        <message>
            <source>复制</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>Save Image</source>
            <translation>Save Image</translation>
        </message>
        <message>
            <source>Images (*.png)</source>
            <translation>Images (*.png)</translation>
        </message>
    </context>
    <context>
        <name>UpdateW</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>当前版本已是最新版本</source>
            <translation>You have the latest version.</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>发现新版本: v2.6.0.0</source>
            <translation>New version: v2.6.0.0</translation>
        </message>
        <message>
            <source>以后再说</source>
            <translation>Later</translation>
        </message>
        <message>
            <source>立即更新</source>
            <translation>Update now</translation>
        </message>
        <message>
            <source>Plotwise</source>
            <translation>Plotwise</translation>
        </message>
        <message>
            <source>正在下载软件，请稍后...</source>
            <translation>Downloading the update, please wait...</translation>
        </message>
        <message>
            <source>0%</source>
            <translation>0%</translation>
        </message>
        <message>
            <source>正在安装软件，请稍后...</source>
            <translation>Installing the update, please wait...</translation>
        </message>
    </context>
    <context>
        <name>UserInfoW</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>CAD图库资源</source>
            <translation>CAD library</translation>
        </message>
        <message>
            <source>CAD教程</source>
            <translation>CAD tutorials</translation>
        </message>
    </context>
    <context>
        <name>WebLoginW</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>Plotwise</source>
            <translation>Plotwise</translation>
        </message>
        <message>
            <source>网络错误</source>
            <translation>Offline</translation>
        </message>
    </context>
    <context>
        <name>WechatWnd</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>     欢迎使用
Plotwise</source>
            <translation>     Welcome to
Plotwise</translation>
        </message>
    </context>
    <context>
        <name>filelistwindow</name>
        <message>
            <source>Frame</source>
            <translation>Frame</translation>
        </message>
        <message>
            <source>添加文件</source>
            <translation>Add files</translation>
        </message>
        <message>
            <source>添加目录</source>
            <translation>Add folder</translation>
        </message>
        <message>
            <source>清空文件列表</source>
            <translation>Clear list</translation>
        </message>
        <message>
            <source>输出目录：</source>
            <translation>Save to:</translation>
        </message>
        <message>
            <source>浏览</source>
            <translation>Browse</translation>
        </message>
        <message>
            <source>文件名称</source>
            <translation>File name</translation>
        </message>
        <message>
            <source>大小</source>
            <translation>Size</translation>
        </message>
        <message>
            <source>状态</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>打开</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>文件夹</source>
            <translation>Folder</translation>
        </message>
        <message>
            <source>分享</source>
            <translation>Link</translation>
        </message>
        <message>
            <source>预览</source>
            <translation>View</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>Del</translation>
        </message>
        <message>
            <source>*若转换出来的文字模糊，请将页面大小调整为更大值</source>
            <translation>*If the text comes out blurred, choose a larger page size</translation>
        </message>
        <message>
            <source>*若转换出来的文字模糊，请将页面大小、输出质量调整为更大值</source>
            <translation>*If the text comes out blurred, choose a larger size or quality</translation>
        </message>
        <message>
            <source>批量转换</source>
            <translation>Convert all</translation>
        </message>
        <message>
            <source>点击添加文件或将文件拖拽到此处</source>
            <translation>Click to add files, or drop them here</translation>
        </message>
    </context>
    <context>
        <name>menuW</name>
        <message>
            <source>Form</source>
            <translation>Form</translation>
        </message>
        <message>
            <source>  使用教程</source>
            <translation>  Tutorials</translation>
        </message>
        <message>
            <source>       设置</source>
            <translation>         Settings</translation>
        </message>
        <message>
            <source>   检查更新</source>
            <translation>   Updates</translation>
        </message>
        <message>
            <source>   关于我们</source>
            <translation>   About</translation>
        </message>
    </context>
    <context>
        <name>setting</name>
        <message>
            <source>Dialog</source>
            <translation>Dialog</translation>
        </message>
        <message>
            <source>系统设置</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>关闭设置:</source>
            <translation>On close:</translation>
        </message>
        <message>
            <source>关闭窗口最小化至工具栏</source>
            <translation>Keep running in the notification area</translation>
        </message>
    </context>
</TS>
