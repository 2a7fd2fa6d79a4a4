#pragma once

#include <QString>

struct QuoteInfo {
    QString text;
    QString author;
};
