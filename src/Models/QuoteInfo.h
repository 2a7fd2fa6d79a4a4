#pragma once

#include <QString>

struct QuoteInfo {
    QString text;
    QString author;

    bool operator==(const QuoteInfo&) const = default;
};
