#include "shell/outline.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage drawn(const QStyle& style, QStyle::PrimitiveElement element)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionFocusRect option;
    option.rect = image.rect().adjusted(2, 2, -2, -2);
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.palette.setColor(QPalette::Window, Qt::white);
    option.backgroundColor = Qt::white;
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, nullptr);
    return image;
}

TEST(OutlineStyle, DrawsNoFocusRectangleButEverythingElse)
{
    QImage blank(40, 20, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    const outline style;
    ASSERT_NE(drawn(*QStyleFactory::create(QStringLiteral("Fusion")), QStyle::PE_FrameFocusRect),
              blank)
        << "the platform's style draws a focus frame";
    EXPECT_EQ(drawn(style, QStyle::PE_FrameFocusRect), blank);
    EXPECT_NE(drawn(style, QStyle::PE_FrameLineEdit), blank);
}

} // namespace
