#include "Models/FocusState.h"

QString rawValue(FocusState state)
{
    switch (state) {
    case FocusState::off:
        return QStringLiteral("off");
    case FocusState::on:
        return QStringLiteral("on");
    case FocusState::unknown:
        return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

template <> const std::vector<FocusState>& allCasesOf<FocusState>()
{
    static const std::vector<FocusState> cases {FocusState::off, FocusState::on, FocusState::unknown};
    return cases;
}

template <> std::optional<FocusState> fromRawValue<FocusState>(const QString& text)
{
    return RawValues::match(allCasesOf<FocusState>(), text);
}
