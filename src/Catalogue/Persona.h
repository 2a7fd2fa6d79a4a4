#pragma once

// A ready-made desk. The enumeration sits with the widget catalogue because
// each kind's row says where every persona puts it; the persona's own texts,
// scene and applying live in State/Persona.h.
enum class Persona { student, creative, developer, founder, calm };

inline constexpr int kPersonaCount = int(Persona::calm) + 1;
