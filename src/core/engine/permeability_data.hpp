#pragma once

#include <array>
#include <limits>
#include <span>
#include <string_view>

namespace haldren::permeability_data {

// Water permeability curves, from the maker's fitted models. Each segment is an interval of the
// mean feed-side osmotic pressure y [psi], open below and closed above, (lo, hi], the last one
// open to infinity, with A(y) = c0 + c1 y + c2 y^2 + c3 y^3 + c4 y^4 + c5 y^5 [gfd/psi] at the
// reference temperature of 25 deg C (the temperature and fouling factors are applied by the
// caller); c0 [gfd/psi], c1 [gfd/psi^2] .. c5 [gfd/psi^6]. A model multiplies each segment by
// its own factor k [-]; at or below its low-pressure limit y0 it takes the constant A0. Valid
// for y >= 0 psi.

enum class Curve { PA, PB, PC, PD1, PD2, PD3 };

struct Segment {
    double lo, hi;
    double c0, c1, c2, c3, c4, c5;
};

inline constexpr double kOpen = std::numeric_limits<double>::infinity();

// clang-format off
// Curve PA: one segment above 0.5 psi.
inline constexpr std::array<Segment, 1> kPA{{
    //  lo     hi      c0        c1        c2             c3            c4           c5
    {0.5,   kOpen,  0.35966,  -0.00129, 0.0000137703,  -1.60297e-7,  1.07694e-9,  -2.94465e-12},
}};

// Curve PC: eight segments from 1 psi.
inline constexpr std::array<Segment, 8> kPC{{
    //  lo     hi      c0        c1            c2              c3             c4             c5
    {1,     50,     0.14118,  -0.000189617, -0.0000263491,  5.76319e-7,    5.15706e-9,    -1.38857e-10},
    {50,    100,    0.1699,   -0.00149,     0.0000164267,   -7.29999e-8,   0,             0},
    {100,   200,    -0.39643, 0.01904,      -0.000273402,   0.00000190802, -6.56592e-9,   8.9328e-12},
    {200,   300,    0.24977,  -0.0019,      0.00000945414,  -2.47246e-8,   2.60122e-11,   0},
    {300,   400,    0.86099,  -0.00935,     0.0000426351,   -8.75552e-8,   6.71064e-11,   0},
    {400,   500,    -2.19466, 0.02065,      -0.0000699058,  1.0395e-7,     -5.76733e-11,  0},
    {500,   600,    -32.27,   0.23386,      -0.000633157,   7.60044e-7,    -3.41353e-10,  0},
    {600,   kOpen,  -0.31283, 0.00237,      -0.00000507132, 3.5013e-9,     7.16394e-20,   0},
}};

// Curve PD1: twelve segments from 1 psi. The tiny fourth-power terms belong to the data.
inline constexpr std::array<Segment, 12> kPD1{{
    //  lo     hi      c0        c1             c2              c3             c4             c5
    {1,     100,    0.06141,  -0.0000608419, 9.87137e-7,     -3.57145e-8,   5.38766e-10,   -2.6887e-12},
    {100,   200,    -0.06655, 0.00362,       -0.0000375313,  1.68845e-7,    -2.82006e-10,  0},
    {200,   300,    0.33185,  -0.00446,      0.0000276295,   -7.66284e-8,   7.94677e-11,   0},
    {300,   400,    0.09867,  -0.00102,      0.00000691253,  -1.83248e-8,   1.6719e-11,    0},
    {400,   500,    -0.57372, 0.00416,       -0.00000913127, 6.60017e-9,    6.61493e-19,   0},
    {500,   600,    -0.2899,  0.00187,       -0.00000337297, 1.97731e-9,    -4.79917e-19,  0},
    {600,   700,    -0.02865, 0.000365746,   -5.42367e-7,    2.31632e-10,   2.16138e-20,   0},
    {700,   800,    0.13146,  -0.000258028,  2.66011e-7,     -1.14473e-10,  3.70168e-20,   0},
    {800,   900,    -3.27531, 0.01167,       -0.0000136489,  5.29493e-9,    -5.23666e-20,  0},
    {900,   1000,   -0.73645, 0.00256,       -0.00000279496, 9.99392e-10,   -3.84188e-21,  0},
    {1000,  1100,   -0.50155, 0.00183,       -0.00000203643, 7.36211e-10,   -3.34491e-21,  0},
    {1100,  kOpen,  -3.12557, 0.00875,       -0.00000812529, 2.52418e-9,    1.73906e-21,   0},
}};
// clang-format on

/// The polynomial segments of a curve; empty for the curves whose coefficients are not held
/// (PB, PD2, PD3).
constexpr std::span<const Segment> segments(Curve c) {
    switch (c) {
    case Curve::PA:
        return kPA;
    case Curve::PC:
        return kPC;
    case Curve::PD1:
        return kPD1;
    case Curve::PB:
    case Curve::PD2:
    case Curve::PD3:
        return {};
    }
    return {};
}

struct Model {
    std::string_view designation;
    Curve curve;
    double y0;                ///< [psi] low-pressure limit
    double a0;                ///< [gfd/psi] permeability at or below y0
    std::array<double, 12> k; ///< multiplier per segment, in segment order
};

// clang-format off
// Model table: curve, low-pressure limit y0 [psi], A0 [gfd/psi] and segment multipliers.
inline constexpr std::array<Model, 37> kModels{{
    {"EM-101", Curve::PA,  0.5, 0.30299,     {0.816}},
    {"EM-102", Curve::PA,  0.5, 0.3695,      {1}},
    {"EM-103", Curve::PB,  1.5, 0.2492792,   {1.135724, 1.125, 1.138, 1.13}},
    {"EM-104", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-105", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-106", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-107", Curve::PB,  1.5, 0.25114647,  {1.151, 1.151, 1.151, 1.151}},
    {"EM-108", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-109", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-110", Curve::PB,  1.5, 0.239602,    {1.1, 1.1, 1.1, 1.1}},
    {"EM-111", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-112", Curve::PB,  1.5, 0.21771109,  {0.998, 1, 1, 1}},
    {"EM-113", Curve::PC,  1,   0.135168,    {0.962, 0.89, 0.855, 0.822, 0.78, 0.75, 0.75, 0.75}},
    {"EM-114", Curve::PC,  1,   0.135168,    {0.962, 0.89, 0.855, 0.822, 0.78, 0.75, 0.75, 0.75}},
    {"EM-115", Curve::PC,  1,   0.1408,      {1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07}},
    {"EM-116", Curve::PC,  1,   0.1408,      {1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07}},
    {"EM-117", Curve::PC,  1,   0.1408,      {1.12, 1.12, 1.159, 1.22, 1.28, 1.36, 1.376, 1.381}},
    {"EM-118", Curve::PC,  1,   0.1408,      {1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07}},
    {"EM-119", Curve::PC,  1,   0.1408,      {1.087, 1.087, 1.108, 1.1678, 1.223, 1.3009, 1.315, 1.32}},
    {"EM-120", Curve::PC,  1,   0.1408,      {1.09, 1.09, 1.129, 1.189, 1.245, 1.325, 1.339, 1.344}},
    {"EM-121", Curve::PC,  1,   0.135168,    {0.962, 0.89, 0.855, 0.822, 0.78, 0.75, 0.75, 0.75}},
    {"EM-122", Curve::PC,  1,   0.1408,      {1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07, 1.07}},
    {"EM-123", Curve::PC,  1,   0.1408,      {1.12, 1.12, 1.159, 1.22, 1.28, 1.36, 1.376, 1.381}},
    {"EM-124", Curve::PC,  1,   0.1408,      {1.087, 1.087, 1.108, 1.1678, 1.223, 1.3009, 1.315, 1.32}},
    {"EM-125", Curve::PC,  1,   0.1408,      {1.191, 1.191, 1.214, 1.279, 1.34, 1.425, 1.44, 1.446}},
    {"EM-126", Curve::PC,  1,   0.240768,    {1.71, 1.71, 1.77, 1.866, 1.954, 2.079, 2.101, 2.109}},
    {"EM-127", Curve::PC,  1,   0.135168,    {0.962, 0.89, 0.855, 0.822, 0.78, 0.75, 0.75, 0.75}},
    {"EM-128", Curve::PC,  1,   0.1408,      {0.86, 0.86, 0.86, 0.86, 0.86, 0.86, 0.86, 0.86}},
    {"EM-129", Curve::PD1, 1,   0.06749915,  {1.096, 1.014, 0.977, 0.95, 0.91, 0.874, 0.83, 0.795, 0.738, 0.68, 0.48, 0.41}},
    {"EM-130", Curve::PD2, 1,   0.0862953,   {1.06, 1.035, 1.0352, 1.018, 0.997, 0.934, 0.904, 0.875, 0.81, 0.73, 0.63, 0.6}},
    {"EM-131", Curve::PD2, 1,   0.0862953,   {1.06, 1.035, 1.0352, 1.018, 0.997, 0.934, 0.904, 0.875, 0.81, 0.73, 0.63, 0.6}},
    {"EM-132", Curve::PD2, 1,   0.08479107,  {1.041, 1.019, 1.0145, 1, 0.978, 0.92, 0.89, 0.87, 0.813, 0.764, 0.63, 0.5}},
    {"EM-133", Curve::PD1, 1,   0.06749915,  {1.096, 1.014, 0.977, 0.95, 0.91, 0.91, 0.91, 0.89, 0.85, 0.68, 0.48, 0.41}},
    {"EM-134", Curve::PD1, 1,   0.06749915,  {1.096, 1.014, 0.977, 0.95, 0.91, 0.91, 0.91, 0.89, 0.85, 0.68, 0.48, 0.41}},
    {"EM-135", Curve::PD1, 1,   0.064851165, {1.057, 0.983, 0.949, 0.922, 0.91, 0.91, 0.91, 0.89, 0.85, 0.68, 0.48, 0.41}},
    {"EM-136", Curve::PD3, 1,   0.11376,     {0.94, 0.9078, 0.898, 0.87, 0.84, 0.763, 0.73, 0.697, 0.668, 0.625, 0.55, 0.5}},
    {"EM-137", Curve::PD3, 1,   0.1119825,   {0.92, 0.899, 0.891, 0.864, 0.839, 0.763, 0.735, 0.699, 0.674, 0.644, 0.57, 0.5}},
}};
// clang-format on

} // namespace haldren::permeability_data
