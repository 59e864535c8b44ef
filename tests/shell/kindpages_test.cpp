#include "shell/kindpages.h"

#include <gtest/gtest.h>

TEST(KindPages, SideBarStylesNameTheButtonAndItsImages)
{
    EXPECT_EQ(selectedKindStyle(*kindPage(1)),
              QStringLiteral("QPushButton#dwgtodwf{color: rgb(51, 51, 51);background-image: "
                             "url(:/images/btn-banben-03.png);}"));
    EXPECT_EQ(
        normalKindStyle(*kindPage(2)),
        QStringLiteral(
            "QPushButton#dwgtopdf{color: rgb(51, 51, 51);background-image: "
            "url(:/images/btn-cad2pdf-01.png);}"
            "QPushButton#dwgtopdf:hover{background-image: url(:/images/btn-cad2pdf-02.png);}"));
}

TEST(KindPages, OnlyTheSixKindsHavePages)
{
    for (int kind : {1, 2, 3, 4, 5, 8})
        EXPECT_NE(kindPage(kind), nullptr) << kind;
    for (int kind : {0, 6, 7, 9, 10})
        EXPECT_EQ(kindPage(kind), nullptr) << kind;
    EXPECT_STREQ(kindPage(4)->name, "PDF转CAD");
}
