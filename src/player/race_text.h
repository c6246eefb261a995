#pragma once

// How races read on screen: the ten built-in races' names and descriptions
// for the heroes screen, their modifiers as percentages ("+20% vida ·
// Mente Adaptable"), and the session panel's multipliers ("Vida x1,25  Daño
// x0,75").

#include <string>
#include <string_view>

#include "content/creature_defs/races.h"

namespace game {

struct BuiltinRace {
  std::string_view id;
  std::string_view name;
  std::string_view description;
  // The bonuses in a few words, shown where no race file says more.
  std::string_view summary;
};

inline constexpr BuiltinRace kBuiltinRaces[10] = {
    {"human", "Humano", "Colono de la pólvora: proporciones clásicas y gran adaptabilidad.",
     "+15% Exp ganada · +20% Recarga a distancia"},
    {"elf", "Elfo Silvano", "Esbelto y silencioso guardián de los bosques ancestrales.",
     "+15% Velocidad · +20% Salto · Sigilo forestal"},
    {"dwarf", "Enano Profundo", "Robusto minero y forjador legendario de gemas y metales.",
     "+20% Salud máx · +15% Armadura · Maestro artesano"},
    {"orc", "Orco de Guerra", "Coloso imponente curtido en mil batallas territoriales.",
     "+25% Daño físico · +10% Salud · Furia marcial"},
    {"undead", "No-muerto Arcano", "Renacido espectral imbuido con la esencia de las sombras.",
     "+30% Resistencia sombra · Inmune al ahogo"},
    {"frogman", "Hombre Rana", "Ágil anfibio fluvial con reflejos sobrehumanos y salto.",
     "+50% Velocidad en agua · Salto acrobático"},
    {"avian", "Aviano Alado", "Criatura plumífera grácil dotada de visión panorámica.",
     "+35% Salto alto y caída lenta · Gran visión"},
    {"sylva", "Sylva del Bosque", "Espíritu vegetal viviente en armonía con la flora y el sol.",
     "+20% Regeneración en biomas verdes · Magia natural"},
    {"goblin", "Goblin Astuto", "Pequeño, rápido y con un olfato sobrenatural para el botín.",
     "+20% Velocidad · Mayor probabilidad de botín"},
    {"golem", "Gólem Rúnico", "Guardián de piedra y núcleo cristalino impenetrable.",
     "+40% Armadura · Gran resistencia al daño"},
};

// The row with exactly this id; null for any other text.
const BuiltinRace* FindRace(std::string_view id);

// Appends " · " (when the text is not empty) and "+20% name": the factor as
// a signed whole percentage; nothing for a factor within 0.001 of 1.
void AppendModifierPercent(std::string& text, std::string_view name, float factor);

// The race's five modifiers as percentages, then its traits by name; the
// fallback (or nothing) without a registry, "Equilibrado: sin
// modificadores" for a race that changes nothing.
std::string DescribeRaceModifiers(const RaceRegistry* races, std::string_view id, std::string_view fallback);

// Appends "name x<factor>" (with a decimal comma, two spaces before it when
// the text is not empty); nothing for a factor within 0.001 of 1.
void AppendMultiplierText(std::string& text, std::string_view name, float factor);

}  // namespace game
