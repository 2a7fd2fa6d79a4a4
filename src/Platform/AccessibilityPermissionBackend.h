#pragma once

// Whether the app may watch input across the whole desktop (the activity
// counts need key and pointer events from every window). There is no prompt
// to show: asking again only re-checks.
class AccessibilityPermissionBackend
{
public:
    virtual ~AccessibilityPermissionBackend() = default;

    // Checked afresh on every call.
    virtual bool isTrusted() = 0;
};
