#include "Features/Connected/ConnectedText.h"

#include "Surface/Settings/SettingsText.h"

#include <QVBoxLayout>

QString ConnectedText::trimBlanks(const QString& text)
{
    const auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QVBoxLayout* ConnectedText::heading(const QString& title, const QString& summary, QWidget* parent)
{
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(new SettingsText(title, 14, QFont::DemiBold, SettingsStyle::Tone::primary, parent));
    auto* line = new SettingsText(summary, 11.5, QFont::Normal, SettingsStyle::Tone::secondary, parent);
    line->setWordWrap(true);
    heading->addWidget(line);
    return heading;
}
