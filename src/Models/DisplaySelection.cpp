#include "Models/DisplaySelection.h"

namespace {
const QString kAllDisplays = QStringLiteral("all");
}

DisplaySelection DisplaySelection::screen(const QString& screenId)
{
    DisplaySelection selection;
    selection.m_all = false;
    selection.m_screenId = screenId;
    return selection;
}

QString DisplaySelection::storageValue() const
{
    return m_all ? kAllDisplays : m_screenId;
}

DisplaySelection DisplaySelection::fromStorageValue(const QString& text)
{
    if (text == kAllDisplays)
        return all();
    return screen(text);
}
