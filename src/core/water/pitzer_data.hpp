/*
 * Holds the constants of a Pitzer activity model for the species of a water analysis: the species
 * and their charges, the interaction parameters with their temperature functions, the equilibrium
 * constants of the aqueous reactions and of mineral dissolution, and the Chebyshev coefficients of
 * the higher-order electrostatic integral. Everything is constexpr data plus one index helper;
 * nothing is computed here. Species is the shared key: kCharge is indexed by it, each Parameter
 * names up to three of its members, and each reaction's comment names the species it links. A
 * caller evaluates a Parameter or a LogK at a temperature in kelvin by the formulas given on those
 * structs.
 */
#pragma once

// The parameters of the thermodynamic scaling model: Pitzer's equations for the activity
// coefficients and the activity of water, with the parameter set of the PHREEQC Pitzer database
// (database/pitzer.dat of PHREEQC 3, usgs-coupled/phreeqc3 at commit 8176af0c of 2025-12-03),
// restricted to the species of a water analysis. The values and their temperature functions are
// published:
//   Harvie, Moller and Weare, 1984, Geochim. Cosmochim. Acta 48, 723-751 (the Na-K-Mg-Ca-H-Cl-
//     SO4-OH-HCO3-CO3-CO2-H2O system);
//   Plummer, Parkinson and Wigley (Plummer et al.), 1988, PHRQPITZ, U.S. Geological Survey
//     Water-Resources Investigations Report 88-4153 (Sr, Ba, silica and the Chebyshev
//     approximation of the higher-order electrostatic terms after Harvie, 1981);
//   Appelo, 2015, Appl. Geochem. 55, 62-71 (the parameters marked "ref. 3" in the database:
//     NaCl, KCl, CaCl2, MgCl2, Na2SO4, K2SO4, MgSO4, CaSO4, BaCl2 and the mineral solubilities);
//   Rumpf and Maurer, 1993, Ber. Bunsenges. Phys. Chem. 97, 85-97 (CO2 with SO4).

#include <array>
#include <cstddef>
#include <cstdint>

namespace haldren::pitzer {

/// The aqueous species of the model: cations, anions, then neutral species.
enum class Species : std::uint8_t {
    // Cations come first, H through MgOH at indices 0 to 7. The enumerator order is the index
    // order of kCharge and of any array sized kSpeciesCount, so inserting or moving a member
    // shifts every such array.
    H,
    Na,
    K,
    // Free magnesium. MgOH and MgCO3 are separate species, tied to it by the kMagnesiumHydroxide
    // and kMagnesiumCarbonate reactions.
    Mg,
    Ca,
    // Strontium and barium appear in the cation-anion and Psi rows and in the celestite and barite
    // reactions. Neither has a Lambda row with a neutral species.
    Sr,
    Ba,
    // The last cation. It is formed from Mg by kMagnesiumHydroxide and has B0 and B1 rows only
    // with Cl.
    MgOH,
    // Anions start here, Cl through H2SiO4 at indices 8 to 15.
    Cl,
    SO4,
    // Formed from SO4 and H by kBisulphate. It has B0 rows with Ca, H, K, Mg and Na.
    HSO4,
    OH,
    // HCO3 and CO3 are linked by kBicarbonate. Their Theta row and Psi rows let the two carbonate
    // anions interact with each other.
    HCO3,
    CO3,
    // H3SiO4 and H2SiO4 come from H4SiO4 by kSilicate1 and kSilicate2. No row of kParameters names
    // either of them.
    H3SiO4,
    H2SiO4,
    // Neutral species start here at index 16. CO2 is the only one with a self-interaction row
    // (Lambda CO2-CO2), and its a1 and a2 terms make that row vary with temperature.
    CO2,
    // Dissolved silica. It is linked to the solid by kAmorphousSilica and is the parent of both
    // silicate anions.
    H4SiO4,
    // Neutral complex formed by kMagnesiumCarbonate. No row of kParameters names it.
    MgCO3,
    // Fills the third species slot of the two-species terms (B0, B1, B2, C0, Theta, Lambda). Its
    // index is 19, equal to kSpeciesCount, so it has no slot in kCharge or in any array of that
    // size.
    None
};
// Counts the enumerators before None. Changing the species list means changing this value and
// kCharge together.
inline constexpr std::size_t kSpeciesCount = 19;

// Charges in Species order. For example, index 9 (SO4) holds -2 and index 7 (MgOH) holds +1. The
// last three entries are the neutral species, which add nothing to any sum weighted by z or z^2.
inline constexpr std::array<int, kSpeciesCount> kCharge = {1,  1,  1,  2,  2,  2,  2, 1, -1, -2,
                                                           -1, -1, -1, -2, -1, -2, 0, 0, 0};

// Turns a species into its array position. Species::None gives kSpeciesCount, so it must not be
// used to index kCharge.
inline constexpr std::size_t index(Species s) {
    return static_cast<std::size_t>(s);
}

/// The kinds of Pitzer parameter: beta0, beta1, beta2 and C-phi of a cation-anion pair; theta
/// of two ions of one sign; lambda of a neutral species with an ion or another neutral species;
/// zeta of a neutral species, a cation and an anion; psi of three ions.
enum class Term : std::uint8_t { B0, B1, B2, C0, Theta, Lambda, Zeta, Psi };

/// One parameter and its temperature function, T in K, Tr = 298.15 K:
/// P(T) = a0 + a1 (1/T - 1/Tr) + a2 ln(T/Tr) + a3 (T - Tr) + a4 (T^2 - Tr^2)
///        + a5 (1/T^2 - 1/Tr^2).
struct Parameter {
    // Decides which of a, b and c carry meaning. The cation-anion terms, Theta and Lambda use a
    // and b with c = None, while Zeta and Psi use all three.
    Term term;
    // In the rows the species stand in name order, not cation first: Cl before Na, Ca before Cl,
    // CO3 before K. In a Zeta row the neutral species can sit in any slot, as in Cl-H4SiO4-K and
    // CO2-Na-SO4. Matching must therefore try the species in either order. Lambda CO2-CO2 names
    // one species twice.
    Species a, b, c;
    // a0 to a5 of the temperature function. At T = Tr every bracket is zero, so P = a0; for B0
    // Na-Cl that gives 0.07534. A row with only a0 set, such as B0 Ca-HCO3 = 0.4, is constant in
    // temperature. The all-zero rows (B0 Ca-SO4, Psi Cl-Na-SO4) give 0 at every T.
    std::array<double, 6> coefficients;
};

// clang-format off
inline constexpr Parameter kParameters[] = {
    {Term::B0, Species::Ba, Species::Cl, Species::None, {0.5268, 0.0, 0.0, 0.0, 0.0, 47500.0}},
    {Term::B0, Species::Ba, Species::OH, Species::None, {0.17175, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Ca, Species::Cl, Species::None, {0.3159, 0.0, 0.0, -0.000327, 1.4e-07, 0.0}},
    {Term::B0, Species::Ca, Species::HCO3, Species::None, {0.4, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Ca, Species::HSO4, Species::None, {0.2145, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Ca, Species::OH, Species::None, {-0.1747, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Ca, Species::SO4, Species::None, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Cl, Species::H, Species::None, {0.1775, 0.0, 0.0, -0.0003081, 0.0, 0.0}},
    {Term::B0, Species::Cl, Species::K, Species::None, {0.04808, -758.48, -4.7062, 0.010072, -3.7599e-06, 0.0}},
    {Term::B0, Species::Cl, Species::Mg, Species::None, {0.351, 0.0, 0.0, -0.000932, 5.94e-07, 0.0}},
    {Term::B0, Species::Cl, Species::MgOH, Species::None, {-0.1, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::Cl, Species::Na, Species::None, {0.07534, 9598.4, 35.48, -0.058731, 1.798e-05, -500000.0}},
    {Term::B0, Species::Cl, Species::Sr, Species::None, {0.2858, 0.0, 0.0, 0.000717, 0.0, 0.0}},
    {Term::B0, Species::CO3, Species::K, Species::None, {0.1488, 0.0, 0.0, 0.001788, 0.0, 0.0}},
    {Term::B0, Species::CO3, Species::Na, Species::None, {0.0399, 0.0, 0.0, 0.00179, 0.0, 0.0}},
    {Term::B0, Species::H, Species::HSO4, Species::None, {0.2065, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::H, Species::SO4, Species::None, {0.0298, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::HCO3, Species::K, Species::None, {0.0296, 0.0, 0.0, 0.000996, 0.0, 0.0}},
    {Term::B0, Species::HCO3, Species::Mg, Species::None, {0.329, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::HCO3, Species::Na, Species::None, {-0.018, 0.0, 0.0, -0.00023, 0.0, 0.0}},
    {Term::B0, Species::HCO3, Species::Sr, Species::None, {0.12, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::HSO4, Species::K, Species::None, {-0.0003, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::HSO4, Species::Mg, Species::None, {0.4746, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::HSO4, Species::Na, Species::None, {0.0454, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::K, Species::OH, Species::None, {0.1298, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B0, Species::K, Species::SO4, Species::None, {0.0317, 0.0, 0.0, 0.000928, 0.0, 0.0}},
    {Term::B0, Species::Mg, Species::SO4, Species::None, {0.2135, -951.0, 0.0, -0.0234, 2.28e-05, 0.0}},
    {Term::B0, Species::Na, Species::OH, Species::None, {0.0864, 0.0, 0.0, 0.0007, 0.0, 0.0}},
    {Term::B0, Species::Na, Species::SO4, Species::None, {0.0273, 0.0, -5.8, 0.00989, 0.0, -156300.0}},
    {Term::B0, Species::SO4, Species::Sr, Species::None, {0.2, 0.0, 0.0, -0.0029, 0.0, 0.0}},
    {Term::B1, Species::Ba, Species::Cl, Species::None, {0.687, 0.0, 0.0, 0.01417, 0.0, 0.0}},
    {Term::B1, Species::Ba, Species::OH, Species::None, {1.2, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::Ca, Species::Cl, Species::None, {1.614, 0.0, 0.0, 0.00763, -8.19e-07, 0.0}},
    {Term::B1, Species::Ca, Species::HCO3, Species::None, {2.977, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::Ca, Species::HSO4, Species::None, {2.53, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::Ca, Species::OH, Species::None, {-0.2303, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::Ca, Species::SO4, Species::None, {3.546, 0.0, 0.0, 0.00577, 0.0, 0.0}},
    {Term::B1, Species::Cl, Species::H, Species::None, {0.2945, 0.0, 0.0, 0.0001419, 0.0, 0.0}},
    {Term::B1, Species::Cl, Species::K, Species::None, {0.2168, 0.0, -6.895, 0.02262, -9.293e-06, -100000.0}},
    {Term::B1, Species::Cl, Species::Mg, Species::None, {1.65, 0.0, 0.0, -0.0109, 2.6e-05, 0.0}},
    {Term::B1, Species::Cl, Species::MgOH, Species::None, {1.658, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::Cl, Species::Na, Species::None, {0.2769, 13770.0, 46.8, -0.069512, 2e-05, -748230.0}},
    {Term::B1, Species::Cl, Species::Sr, Species::None, {1.667, 0.0, 0.0, 0.0028425, 0.0, 0.0}},
    {Term::B1, Species::CO3, Species::K, Species::None, {1.43, 0.0, 0.0, 0.002051, 0.0, 0.0}},
    {Term::B1, Species::CO3, Species::Na, Species::None, {1.389, 0.0, 0.0, 0.00205, 0.0, 0.0}},
    {Term::B1, Species::H, Species::HSO4, Species::None, {0.5556, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::HCO3, Species::K, Species::None, {0.25, 0.0, 0.0, 0.001104, 0.0, 0.0}},
    {Term::B1, Species::HCO3, Species::Mg, Species::None, {0.6072, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::HCO3, Species::Na, Species::None, {-0.0101, 0.0, 0.0, 0.00172, 0.0, 0.0}},
    {Term::B1, Species::HSO4, Species::K, Species::None, {0.1735, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::HSO4, Species::Mg, Species::None, {1.729, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::HSO4, Species::Na, Species::None, {0.398, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::K, Species::OH, Species::None, {0.32, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B1, Species::K, Species::SO4, Species::None, {0.756, -15140.0, -80.3, 0.1091, 0.0, 0.0}},
    {Term::B1, Species::Mg, Species::SO4, Species::None, {3.367, -5780.0, 0.0, -0.148, 0.0001576, 0.0}},
    {Term::B1, Species::Na, Species::OH, Species::None, {0.253, 0.0, 0.0, 0.000134, 0.0, 0.0}},
    {Term::B1, Species::Na, Species::SO4, Species::None, {0.956, 2663.0, 0.0, 0.01158, 0.0, -319400.0}},
    {Term::B1, Species::SO4, Species::Sr, Species::None, {3.1973, 0.0, 0.0, 0.027, 0.0, 0.0}},
    {Term::B2, Species::Ca, Species::Cl, Species::None, {-1.13, 0.0, 0.0, -0.0476, 0.0, 0.0}},
    {Term::B2, Species::Ca, Species::OH, Species::None, {-5.72, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::B2, Species::Ca, Species::SO4, Species::None, {-59.3, 0.0, 0.0, -0.443, -3.96e-06, 0.0}},
    {Term::B2, Species::HCO3, Species::Na, Species::None, {6.84, 0.0, 0.0, -0.00711, 0.0, 0.0}},
    {Term::B2, Species::Mg, Species::SO4, Species::None, {-32.45, 0.0, -3236.0, 21.812, -0.018859, 0.0}},
    {Term::B2, Species::SO4, Species::Sr, Species::None, {-54.24, 0.0, 0.0, -0.42, 0.0, 0.0}},
    {Term::C0, Species::Ba, Species::Cl, Species::None, {-0.143, -114.5, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::Ca, Species::Cl, Species::None, {0.00014, -57.0, -0.098, -0.000783, 7.18e-07, 0.0}},
    {Term::C0, Species::Ca, Species::SO4, Species::None, {0.114, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::Cl, Species::H, Species::None, {0.0008, 0.0, 0.0, 6.213e-05, 0.0, 0.0}},
    {Term::C0, Species::Cl, Species::K, Species::None, {-0.000788, 91.27, 0.58643, -0.001298, 4.9567e-07, 0.0}},
    {Term::C0, Species::Cl, Species::Mg, Species::None, {0.00651, 0.0, 0.0, -0.00025, 2.418e-07, 0.0}},
    {Term::C0, Species::Cl, Species::Na, Species::None, {0.00148, -120.5, -0.2081, 0.0, 1.166e-07, 11121.0}},
    {Term::C0, Species::Cl, Species::Sr, Species::None, {-0.0013, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::CO3, Species::K, Species::None, {-0.0015, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::CO3, Species::Na, Species::None, {0.0044, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::H, Species::SO4, Species::None, {0.0438, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::HCO3, Species::K, Species::None, {-0.008, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::K, Species::OH, Species::None, {0.0041, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::C0, Species::K, Species::SO4, Species::None, {0.00818, -625.0, -3.3, 0.00406, 0.0, 0.0}},
    {Term::C0, Species::Mg, Species::SO4, Species::None, {0.02875, 0.0, -2.084, 0.011428, -8.228e-06, 0.0}},
    {Term::C0, Species::Na, Species::OH, Species::None, {0.0044, 0.0, 0.0, -0.0001894, 0.0, 0.0}},
    {Term::C0, Species::Na, Species::SO4, Species::None, {0.003418, -384.0, 0.0, -0.0008451, 0.0, 51770.0}},
    {Term::Theta, Species::Ba, Species::Na, Species::None, {0.07, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Ca, Species::H, Species::None, {0.092, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Ca, Species::K, Species::None, {-0.00535, 0.0, 0.0, 0.000308, 0.0, 0.0}},
    {Term::Theta, Species::Ca, Species::Mg, Species::None, {0.007, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Ca, Species::Na, Species::None, {0.0922, 0.0, 0.0, -0.000429, 1.21e-06, 0.0}},
    {Term::Theta, Species::Cl, Species::CO3, Species::None, {-0.02, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Cl, Species::HCO3, Species::None, {0.0512, 0.0, 0.0, -0.000481, 0.0, 0.0}},
    {Term::Theta, Species::Cl, Species::HSO4, Species::None, {-0.006, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Cl, Species::OH, Species::None, {-0.05, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Cl, Species::SO4, Species::None, {0.03, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::CO3, Species::OH, Species::None, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::CO3, Species::SO4, Species::None, {0.02, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::H, Species::K, Species::None, {0.005, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::H, Species::Mg, Species::None, {0.1, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::H, Species::Na, Species::None, {0.036, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::HCO3, Species::CO3, Species::None, {-0.04, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::HCO3, Species::SO4, Species::None, {0.01, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::K, Species::Na, Species::None, {-0.012, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Mg, Species::Na, Species::None, {0.07, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::Na, Species::Sr, Species::None, {0.051, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Theta, Species::OH, Species::SO4, Species::None, {-0.013, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::Ca, Species::CO2, Species::None, {0.183, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::Ca, Species::H4SiO4, Species::None, {0.238, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::Cl, Species::CO2, Species::None, {-0.005, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::CO2, Species::None, {-0.0134, 348.0, 0.803, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::HSO4, Species::None, {-0.003, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::K, Species::None, {0.051, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::Mg, Species::None, {0.183, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::Na, Species::None, {0.085, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::CO2, Species::SO4, Species::None, {0.075, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::H4SiO4, Species::K, Species::None, {0.0298, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::H4SiO4, Species::Mg, Species::None, {0.238, -1788.0, -9.023, 0.0103, 0.0, 0.0}},
    {Term::Lambda, Species::H4SiO4, Species::Na, Species::None, {0.0566, 75.3, 0.115, 0.0, 0.0, 0.0}},
    {Term::Lambda, Species::H4SiO4, Species::SO4, Species::None, {-0.085, 0.0, 0.28, -0.000825, 0.0, 0.0}},
    {Term::Zeta, Species::Cl, Species::H4SiO4, Species::K, {-0.0153, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Zeta, Species::CO2, Species::Na, Species::SO4, {-0.015, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::H, {-0.015, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::K, {-0.025, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::Mg, {-0.012, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::Na, {-0.0148, 0.0, 0.0, -5.2e-06, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::OH, {-0.025, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Cl, Species::SO4, {-0.122, 0.0, 0.0, -0.00121, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::K, Species::SO4, {-0.0365, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Mg, Species::SO4, {0.024, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Ca, Species::Na, Species::SO4, {-0.055, 17.2, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::CO3, Species::K, {0.004, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::CO3, Species::Na, {0.0085, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::H, Species::K, {-0.011, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::H, Species::Mg, {-0.011, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::H, Species::Na, {-0.004, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::HCO3, Species::Mg, {-0.096, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::HCO3, Species::Na, {-0.00473, 0.0, 0.0, 0.000192, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::HSO4, Species::H, {0.013, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::HSO4, Species::Na, {-0.006, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::K, Species::Mg, {-0.022, -14.27, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::K, Species::Na, {-0.0015, 0.0, 0.0, 1.8e-05, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::K, Species::OH, {-0.006, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::K, Species::SO4, {-0.001, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Mg, Species::MgOH, {0.028, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Mg, Species::Na, {-0.012, -9.51, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Mg, Species::SO4, {-0.008, 32.63, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Na, Species::OH, {-0.006, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Na, Species::SO4, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Cl, Species::Na, Species::Sr, {-0.0021, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::HCO3, Species::K, {0.012, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::HCO3, Species::Na, {0.002, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::K, Species::Na, {0.003, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::K, Species::OH, {-0.01, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::K, Species::SO4, {-0.009, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::Na, Species::OH, {-0.017, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::CO3, Species::Na, Species::SO4, {-0.005, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::H, Species::HSO4, Species::K, {-0.0265, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::H, Species::HSO4, Species::Mg, {-0.0178, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::H, Species::HSO4, Species::Na, {-0.0129, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::H, Species::K, Species::SO4, {0.197, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HCO3, Species::K, Species::Na, {-0.003, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HCO3, Species::Mg, Species::SO4, {-0.161, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HCO3, Species::Na, Species::SO4, {-0.005, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HSO4, Species::K, Species::SO4, {-0.0677, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HSO4, Species::Mg, Species::SO4, {-0.0425, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::HSO4, Species::Na, Species::SO4, {-0.0094, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::K, Species::Mg, Species::SO4, {-0.048, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::K, Species::Na, Species::SO4, {-0.01, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::K, Species::OH, Species::SO4, {-0.05, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Mg, Species::Na, Species::SO4, {-0.015, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {Term::Psi, Species::Na, Species::OH, Species::SO4, {-0.009, 0.0, 0.0, 0.0, 0.0, 0.0}},
};
// clang-format on

/// log10 K(T) of a reaction, T in K: A1 + A2 T + A3 / T + A4 log10 T + A5 / T^2 + A6 T^2, or
/// where the database gives only log K at 25 C and the enthalpy of reaction, van 't Hoff's
/// log K(T) = log K(Tr) - dH / (R ln 10) (1/T - 1/Tr).
struct LogK {
    // A1 to A6 of the analytic form, in that order. The coefficient A5 multiplies 1/T^2 and A6
    // multiplies T^2, so kWater's last entry is a T^2 term.
    std::array<double, 6> analytic{};
    // False selects the van 't Hoff form from the two fields below. Only kMagnesiumHydroxide sets
    // it.
    bool hasAnalytic = true;
    // log10 K at 25 C. It is read only when hasAnalytic is false.
    double logKAt25 = 0;
    // The enthalpy of reaction in kJ/mol. With 64.51 kJ/mol (kMagnesiumHydroxide), going from
    // 298.15 K to 308.15 K changes 1/T - 1/Tr by about -0.000109. That raises log K by about 0.37,
    // from -11.809 to about -11.44.
    double enthalpyKJPerMol = 0;
};

// The reactions of the aqueous species, each as the database writes it.
inline constexpr LogK kWater{
    {293.29227, 0.1360833, -10576.913, -123.73158, 0, -6.996455e-5}}; ///< H2O = OH- + H+
// Written as the formation of HCO3 from CO3 and H, so a larger log K means HCO3 holds more of the
// carbonate at a given H activity.
inline constexpr LogK kBicarbonate{
    {107.8975, 0.03252849, -5151.79, -38.92561, 563713.9, 0}}; ///< CO3-2 + H+ = HCO3-
// Also written from CO3. Subtracting kBicarbonate's log K from this one gives log K of HCO3- + H+
// = CO2 + H2O, the step that links bicarbonate to dissolved CO2.
inline constexpr LogK kCarbonDioxide{
    {464.1965, 0.09344813, -26986.16, -165.75951, 2248628.9, 0}}; ///< CO3-2 + 2 H+ = CO2 + H2O
// Formation of HSO4 from SO4 and H. Its 1/T term is positive where kBicarbonate's is negative, so
// its log K moves the other way with temperature.
inline constexpr LogK kBisulphate{
    {-56.889, 0.006473, 2307.9, 19.8858, 0, 0}}; ///< SO4-2 + H+ = HSO4-
// No analytic fit: log K at 25 C and an enthalpy given in kcal/mol times 4.184, that is about
// 64.51 kJ/mol, for the van 't Hoff form.
inline constexpr LogK kMagnesiumHydroxide{
    {}, false, -11.809, 15.419 * 4.184}; ///< Mg+2 + H2O = MgOH+ + H+
// Formation of the neutral MgCO3 complex from Mg and CO3. A2, A5 and A6 are zero.
inline constexpr LogK kMagnesiumCarbonate{
    {-32.225, 0, 1093.486, 12.72433, 0, 0}}; ///< Mg+2 + CO3-2 = MgCO3
// First dissociation of silicic acid.
inline constexpr LogK kSilicate1{
    {-302.3724, -0.050698, 15669.69, 108.18466, -1119669, 0}}; ///< H4SiO4 = H3SiO4- + H+
// Written from H4SiO4 directly. Subtracting kSilicate1 gives the second step, H3SiO4- = H2SiO4-2 +
// H+. The two share A4 and A5, which cancel in that difference.
inline constexpr LogK kSilicate2{
    {-294.0184, -0.07265, 11204.49, 108.18466, -1119669, 0}}; ///< H4SiO4 = H2SiO4-2 + 2 H+

// The minerals' dissolution.
inline constexpr LogK kCalcite{{-67.278, -5.0767e-2, 0, 29.8956, 0, 0}}; ///< CaCO3 = CO3-2 + Ca+2
// The reaction releases two waters, so the activity of water enters the gypsum ion activity
// product squared.
inline constexpr LogK kGypsum{
    {82.381, 0, -3804.5, -29.9952, 0, 0}}; ///< CaSO4:2H2O = Ca+2 + SO4-2 + 2 H2O
// Dissolution of barite into Ba and SO4 ions. A4 makes its log K depend on log10 T.
inline constexpr LogK kBarite{{-49.618, -3.86e-2, -1530, 22.773, 0, 0}}; ///< BaSO4 = Ba+2 + SO4-2
// The only mineral here with an A6 (T^2) term. It has no log10 T term.
inline constexpr LogK kCelestite{{-7.14, 6.11e-3, 75, 0, 0, -1.79e-5}};  ///< SrSO4 = Sr+2 + SO4-2
// Written as silica taking up two waters to give H4SiO4, so water's activity enters with power -2
// on the reactant side.
inline constexpr LogK kAmorphousSilica{
    {20.42, 3.107e-3, -1492, -7.68, 0, 0}}; ///< SiO2 + 2 H2O = H4SiO4

/// The Chebyshev coefficients of the higher-order electrostatic integral J(x), for x <= 1 and
/// for x > 1 (Harvie, 1981, as given by Plummer et al., 1988).
inline constexpr std::array<double, 21> kJBelow1 = {
    1.925154014814667,  -0.060076477753119, -0.029779077456514, -0.007299499690937,
    0.000388260636404,  0.000636874599598,  0.000036583601823,  -0.000045036975204,
    -0.000004537895710, 0.000002937706971,  0.000000396566462,  -0.000000202099617,
    -0.000000025267769, 0.000000013522610,  0.000000001229405,  -0.000000000821969,
    -0.000000000050847, 0.000000000046333,  0.000000000001943,  -0.000000000002563,
    -0.000000000010991};
// Has the same 21 coefficients in length as kJBelow1. x exactly 1 belongs to kJBelow1, by its
// stated range x <= 1.
inline constexpr std::array<double, 21> kJAbove1 = {
    0.628023320520852,  0.462762985338493,  0.150044637187895,  -0.028796057604906,
    -0.036552745910311, -0.001668087945272, 0.006519840398744,  0.001130378079086,
    -0.000887171310131, -0.000242107641309, 0.000087294451594,  0.000034682122751,
    -0.000004583768938, -0.000003548684306, -0.000000250453880, 0.000000216991779,
    0.000000080779570,  0.000000004558555,  -0.000000006944757, -0.000000002849257,
    0.000000000237816};

} // namespace haldren::pitzer
