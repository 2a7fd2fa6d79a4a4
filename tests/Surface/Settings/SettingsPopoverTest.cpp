/*
 * Shows a popover at three widths and checks that a wrapped label gets the height its text needs
 * and that the content still fits inside. The label's height depends on its width, so the sizes
 * are read only after the popover has been given its width and shown.
 */
#include "Surface/Settings/SettingsPopover.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// An options panel's explanation wraps at the popover's width and gets the
// height of all its lines, narrow popovers and long texts alike.
TEST(SettingsPopover, WrappedLinesGetTheirHeightAtThePopoversWidth)
{
    const QString explanation = QStringLiteral("It counts down on your desktop and a soft alert drops from the notch "
                                               "when it's done. You can also start one from the tray menu.");
    for (const int width : {220, 300, 420}) {
        QWidget owner;
        // A child of the owner, which deletes it at the end of each turn; closing it below only
        // hides it before that.
        auto* popover = new SettingsPopover(&owner);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(QStringLiteral("Start a timer")));
        auto* label = new QLabel(explanation + QLatin1Char(' ') + explanation);
        label->setWordWrap(true);
        column->addWidget(label);
        column->addWidget(new QPushButton(QStringLiteral("Start")));
        popover->setContent(content, 14, width);
        popover->showPointingAt(&owner);
        EXPECT_EQ(popover->width(), width);
        // heightForWidth is asked with the width the label really got, which the margins make
        // narrower than the popover.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << width;
        EXPECT_LE(content->geometry().bottom(), popover->height()) << width;
        popover->close();
    }
}
