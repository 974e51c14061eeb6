#pragma once

// The unit constants of the program, each defined once. The engine works in gpm, psi, gfd,
// mg/L and deg C; every conversion to and from other units goes through the names below.
// Where two values of one conversion exist, both are kept on purpose: stored project files,
// shown fields and printed results depend on each exactly as it is, and the note beside the
// constant says which one is used where.

namespace haldren::units {

// ---- Time ---------------------------------------------------------------------------------

inline constexpr double kMinutesPerHour = 60;
inline constexpr double kHoursPerDay = 24;
/// gpm -> gpd, and a permeability in gfd/psi times ft2 -> gpm/psi (divided).
inline constexpr double kMinutesPerDay = kHoursPerDay * kMinutesPerHour;

// ---- Volume and flow ----------------------------------------------------------------------

inline constexpr double kLitresPerCubicMetre = 1000;
inline constexpr double kGallonsPerKilogallon = 1000;

/// Litres per US gallon as the engine takes it: the solute passage fits (gpm -> m3/h) and the
/// specific energy per m3. The unit sets show flows with their own factor below.
inline constexpr double kLitresPerGallon = 3.785;

/// m3/h per gpm as the unit sets have always shown flows and converted the flow fields: 0.2268,
/// not kLitresPerGallon x 60 / 1000 = 0.2271, which the fits take.
inline constexpr double kDisplayM3hPerGpm = 0.2268;

/// gpm per m3/h as a flow typed in m3/h is read for the calculation: 4.40296 (1 gpm =
/// 0.22712 m3/h), as project files have always been computed; neither 1 / kDisplayM3hPerGpm
/// nor the inverse of the fits' factor.
inline constexpr double kInputGpmPerM3h = 4.40296;
/// gpm per m3/d as a flow typed in m3/d is read: kInputGpmPerM3h / 24 cut to 0.18345, as it has
/// always been read (not 0.1834567).
inline constexpr double kInputGpmPerM3d = 0.18345;

// ---- Pressure -----------------------------------------------------------------------------

/// psi per bar: a pressure typed in bar, and the bar <-> psi ratio of the field conversions
/// (1 / 14.5 = 0.06896552 in single precision). 14.5, not 14.5038.
inline constexpr double kPsiPerBar = 14.5;

/// bar per psi as the result tables print pressures in bar: 0.0689655, 1 / 14.5 cut to seven
/// digits; the field conversions take 1 / kPsiPerBar, two single-precision steps apart.
inline constexpr double kDisplayBarPerPsi = 0.0689655;

/// kPa per psi in the osmotic pressure (van 't Hoff in kPa, the engine in psi).
inline constexpr double kKilopascalsPerPsi = 6.894757;

// ---- Area ---------------------------------------------------------------------------------

/// m2 per ft2 in the metric flux factors (L/h-m2 from a flow per ft2): 0.0929.
inline constexpr double kSquareMetresPerSquareFoot = 0.0929;

/// ft2 per m2 as the result tables print the metric active area: 10.764, not
/// 1 / kSquareMetresPerSquareFoot = 10.7643, which the flux factors take.
inline constexpr double kSquareFeetPerSquareMetre = 10.764;

// ---- Temperature --------------------------------------------------------------------------

/// deg C -> K as the program has always computed it: + 273, not 273.15. The osmotic pressure,
/// the temperature factor of the permeability and the scaling indices depend on it.
inline constexpr double kKelvinOffset = 273;

/// Absolute temperature [K] of `celsius` [deg C], on the scale above.
constexpr double kelvin(double celsius) {
    return celsius + kKelvinOffset;
}

/// The reference temperature of the permeability and the solubility products [deg C].
inline constexpr double kReferenceCelsius = 25;
/// The same in K: 298 on the scale above.
inline constexpr double kReferenceKelvin = kelvin(kReferenceCelsius);
static_assert(kReferenceKelvin == 298);

// ---- Mass and amount ----------------------------------------------------------------------

inline constexpr double kMilligramsPerGram = 1000;

/// Molar concentration [mol/L] of `mgPerLitre` [mg/L] of a solute of molar mass `molarMass`
/// [g/mol].
constexpr double molesPerLitre(double mgPerLitre, double molarMass) {
    return mgPerLitre / molarMass / kMilligramsPerGram;
}

// ---- Power --------------------------------------------------------------------------------

/// gpm x psi per hydraulic horsepower.
inline constexpr double kGpmPsiPerHorsepower = 1714;
/// kW per horsepower.
inline constexpr double kKilowattsPerHorsepower = 0.7457;

} // namespace haldren::units
