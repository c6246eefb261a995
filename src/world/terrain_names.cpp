/*
 * Ties each biome id to its data-file key and display name in one table, and turns a key back into
 * its id by scanning that table.
 */
#include "world/terrain_names.h"

namespace game {

// Row n holds id n, from 0 to 39, in step with the BiomeId values. The header's extern declaration
// gives this const table external linkage; without that include the table would be private to this
// source file.
const BiomeInfo kBiomeTable[kBiomeCount] = {
    {0, "ocean", "Océano"},
    {1, "beach", "Playa"},
    {2, "plains", "Llanura"},
    {3, "forest", "Bosque"},
    {4, "swamp", "Pantano"},
    {5, "mountains", "Montaña"},
    {6, "snowy", "Tierras nevadas"},
    {7, "river", "Río"},
    {8, "savanna", "Sabana"},
    {9, "desert", "Desierto"},
    {10, "jungle", "Selva"},
    {11, "flower_meadow", "Pradera Floral"},
    {12, "autumn_grove", "Arboleda de Otoño"},
    {13, "pine_taiga", "Taiga de Pinos"},
    {14, "clay_canyon", "Cañón de Arcilla"},
    {15, "bamboo_sanctuary", "Bosque de Bambú Ancestral"},
    {16, "windy_steppe", "Estepa Ventosa"},
    {17, "mangrove_bayou", "Selva de Manglares"},
    {18, "deep_ocean", "Océano Profundo"},
    {19, "fungal_canopy", "Bosque de Hongos Gigantes"},
    {20, "blue_glacier", "Glaciares de Hielo Azul"},
    {21, "volcanic_ridge", "Picos Volcánicos"},
    {22, "darkwood_mire", "Bosque Umbrío"},
    {23, "mystic_oasis", "Oasis Místico"},
    {24, "cloud_highlands", "Cumbres Nubosas"},
    {25, "toxic_bog", "Ciénaga Tóxica"},
    {26, "ash_wasteland", "Páramo de Ceniza"},
    {27, "primordial_forest", "Selva Primordial"},
    {28, "permafrost_wastes", "Yermo Helado Estigio"},
    {29, "crystal_spire_forest", "Bosque de Espigas de Cristal"},
    {30, "abyssal_trench", "Fosa Abisal"},
    {31, "shadowblight", "Páramo de la Corrupción"},
    {32, "celestial_glade", "Bosque Celestial"},
    {33, "infernal_core", "Núcleo Ígneo"},
    {34, "void_tear_wastes", "Grieta del Vacío"},
    {35, "thunder_spire_peaks", "Cumbres de la Tormenta Eterna"},
    {36, "titans_graveyard", "Valle de los Titanes"},
    {37, "floating_sky_islands", "Archipiélago Flotante"},
    {38, "glass_desert", "Desierto de Vidrio"},
    {39, "worlds_edge", "El Borde del Mundo"},
};

// Keys are compared exactly, case included: "savanna" matches the ninth row and stores 8, while
// "Savanna" fails. On failure *id is left untouched. Ids end at 39, so the cast to uint8_t loses
// nothing.
bool BiomeIdFromKey(std::string_view key, uint8_t* id) {
  for (const BiomeInfo& b : kBiomeTable) {
    if (b.key == key) {
      *id = static_cast<uint8_t>(b.id);
      return true;
    }
  }
  return false;
}

}  // namespace game
