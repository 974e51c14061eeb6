#pragma once

#include "common/result.hpp"
#include "design/catalogue.hpp"
#include "design/design_page.hpp"
#include "water/solute.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace haldren {

/// The feed the engine computes: the composition after pre-treatment and the pH of the water
/// before it (the solute passage fits take the raw feed pH).
struct EngineFeed {
    Concentrations conc{}; ///< [mg/L]
    float tds = 0;         ///< [mg/L] the stream's own TDS, not a new sum
    float rawPh = 7;       ///< [pH]
    bool operator==(const EngineFeed &) const = default;
};

/// One stage of a pass, read from the page and converted to engine units.
struct StageInputs {
    int vessels = 1;
    int elementsPerVessel = 1;
    float elementTotal = 1;
    std::string model;
    float backPressure = 0;    ///< [psi]
    float boosterPressure = 0; ///< [psi] stages 2..4 only
    StageCatalogueSlot catalogue;
    bool operator==(const StageInputs &) const = default;
};

/// One pass, read from the page and converted to engine units.
struct PassInputs {
    int stageCount = 1;
    std::array<StageInputs, kMaxStages> stages{};
    int elementTotal = 1;    ///< elements in the pass, as the page's total shows it
    float feedFlow = 0;      ///< [gpm] the pass's feed-flow input
    float permeateFlow = 0;  ///< [gpm] the pass's permeate-flow input
    float recovery = 0;      ///< [fraction]
    float temperature = 25;  ///< [deg C]
    float foulingFactor = 1; ///< [-]
    int sizeCode = 2;        ///< 2 when stage 1's model is an 8040 element, else 1
    bool operator==(const PassInputs &) const = default;
};

/// A concentrate recycle loop; it counts only when ticked with a flow other than 0.
struct LoopInputs {
    bool active = false;
    float flow = 0; ///< [gpm]
    bool operator==(const LoopInputs &) const = default;
};

/// Everything one calculation reads, in engine units.
struct RunInputs {
    int passCount = 1;
    std::array<PassInputs, kMaxPasses> passes{};
    LoopInputs pass1ToPass1, pass2ToPass1, pass2ToPass2;
    float pumpEfficiency = 80; ///< [%]
    UnitSet unitSet = kDefaultUnitSet;
    int waterType = 0;
    EngineFeed feed;
    /// What the data files hold that the calculation reads with a default (a feed-spacer code
    /// without a factor of its own), each naming the file and line; every one once.
    std::vector<std::string> dataFileWarnings;
    bool operator==(const RunInputs &) const = default;
};

/// Reads the catalogue values and design limits of the stages 1..N of pass `pass` (0 or 1)
/// into the page's catalogue slots: the catalogue from dat/membrane.dat, the limits from the
/// limit file of `waterType` (pass 2 always reads water type 0). A model missing from either
/// file, or without model coefficients, is an error naming the model and the file. Returns the
/// warnings of what the catalogue holds that computes with a default, one per stage: a
/// feed-spacer code that has no factor of its own computes with the factor 1 and is named with
/// its file and line.
Result<std::vector<std::string>> loadStageCatalogueValues(DesignPageTexts &page, int pass,
                                                          int waterType,
                                                          const Catalogue &catalogue);

/// Reads the run inputs from the page texts (the catalogue slots must be loaded) and converts
/// flows and pressures to engine units. A field that is not a number is an error naming it.
Result<RunInputs> readRunInputs(const DesignPageTexts &page, int waterType, const EngineFeed &feed);

/// Why the engine cannot compute `in`, naming the field by its label: a count, flow, recovery,
/// temperature, fouling factor, area, pressure or efficiency outside what its field accepts, or
/// a value that is not a finite number. Nothing when every input is within its field's range.
/// The calculation checks this before anything is computed.
std::optional<std::string> checkRunInputs(const RunInputs &in);

} // namespace haldren
