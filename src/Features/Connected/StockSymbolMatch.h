#pragma once

#include <QString>

// One answer of the symbol search.
struct StockSymbolMatch {
    QString symbol;
    QString name; // tidied
    QString exchange; // empty when the service gives none

    bool operator==(const StockSymbolMatch&) const = default;
};
