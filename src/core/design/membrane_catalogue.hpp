#pragma once

#include "common/result.hpp"
#include "common/text_file.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// What makes a model a user element: the catalogue model whose fits it computes with, the two
/// factors on those fits and its own maximum feed pressure.
struct UserElementFactors {
    std::string base;          ///< designation of the catalogue model whose fits apply
    float waterFactor = 1;     ///< [-] times the base's water permeability
    float saltFactor = 1;      ///< [-] times the salt passage (1 - rejection) of every solute
    float maxFeedPressure = 0; ///< [psi] replaces the base's limit; 0 keeps the base's

    bool operator==(const UserElementFactors &) const = default;
};

/// One model of the catalogue dat/membrane.dat: eight lines per record.
struct MembraneRecord {
    std::string model;          ///< +0 designation, the lookup key
    float nominalFlow = 0;      ///< +1 [gpd] shown in the selection dialog only
    float nominalRejection = 0; ///< +2 [%] as written; the engine divides by 100
    float area = 0;             ///< +3 [ft2 per element]
    std::string size;           ///< +4 text of digits, "8040" or "4040"
    std::string spacer;         ///< +5 feed spacer code: "28", "31", "34", "34-LD"
    std::string reserved;       ///< +6 kept, used nowhere
    std::string performanceKey; ///< +7 designation of the model fits that apply
    std::filesystem::path file; ///< the catalogue it was read from
    std::size_t line = 0;       ///< index of its designation line in the file (0-based)
    /// A user element: its base model and factors (`performanceKey` is then the base's);
    /// nothing for a model of the catalogue.
    std::optional<UserElementFactors> user;
};
inline constexpr std::size_t kCatalogueRecordLines = 8;

/// Five design limits of one model for one feed-water type (dat/<n>.dat).
struct ElementLimits {
    float maxFeedFlow = 0;        ///< +1 [gpm] per vessel
    float minConcentrateFlow = 0; ///< +2 [gpm] per vessel
    float maxPermeateFlow = 0;    ///< +3 [gpm] of one element
    float maxRecovery = 0;        ///< +4 [%] of one element
    float maxFeedPressure = 0;    ///< +5 [psi]

    bool operator==(const ElementLimits &) const = default;
};
inline constexpr std::size_t kLimitRecordLines = 6;

/// The folder holding the program's data (`dat/` and the diagrams in `BMP/`) for an executable
/// in `executableFolder`: that folder itself when it holds `dat/` (a build tree), else
/// `../share/haldren` when that holds `dat/` (an installation: bin/ and share/ side by side), else
/// the executable's folder again, so that a message about missing files names the place a build
/// puts them.
std::filesystem::path dataRootFor(const std::filesystem::path &executableFolder);
/// dataRootFor() of the running executable.
std::filesystem::path dataRoot();
/// The data folder: `dat` in dataRoot().
std::filesystem::path defaultDataFolder();
std::filesystem::path catalogueFile(const std::filesystem::path &dataFolder);
/// Limit file of a water type index 0..8.
std::filesystem::path limitFile(const std::filesystem::path &dataFolder, int waterTypeIndex);

/// The model names of the catalogue's `lines`, in the catalogue's order.
std::vector<std::string> catalogueModelNames(const std::vector<std::string> &lines);

/// Index of the first designation line (every `recordLines`-th line from the first) whose whole
/// text equals `designation`, letter case ignored. The value lines between them are never
/// matched, so no model is found in a nominal flow of "2000" or a size of "4040".
std::optional<std::size_t> findRecord(const std::vector<std::string> &lines,
                                      std::string_view designation, std::size_t recordLines);

/// Where line `index` (0-based) of `file` lies, for messages: "<file>, line <n>", n from 1.
std::string linePlace(const std::filesystem::path &file, std::size_t index);

/// Where line `offset` of `record` lies, for messages: "<file>, line <n>", n counted from 1.
std::string recordLinePlace(const MembraneRecord &record, std::size_t offset);

/// Reads the catalogue record of `designation` from the lines of dat/membrane.dat. A designation
/// that reads as a number is no model name and is refused as such. Other errors name the file
/// and the 1-based line: designation not found, file ending inside the record, a value the
/// calculation is not defined for (a rejection outside 0 to 100, an area that is not a finite
/// number above 0, a size that is not a whole number above 0, a number line that does not
/// convert). The spacer code is taken as it is written.
Result<MembraneRecord> readMembraneRecord(const TextLines &catalogue, std::string_view designation);

/// Reads the five limits of `designation` from the lines of a limit file; every limit must be
/// a finite number above 0, else the error names the file, the line and the limit.
Result<ElementLimits> readElementLimits(const TextLines &limitFile, std::string_view designation);

/// The size class of a pass from the `size` text of its stage-1 model: 2 for 8040, else 1.
/// A text that is not an integer is an error.
Result<int> sizeCodeOf(const MembraneRecord &stage1Model, const std::filesystem::path &file);
/// The same from the `size` text of the model `model` as the catalogue gave it.
Result<int> sizeCodeOf(const std::string &size, const std::string &model,
                       const std::filesystem::path &file);

/// The fixed eight-line grid rows of the selection dialog: row r holds lines 8r..8r+7 of the
/// file, empty text where the file has no more lines.
std::vector<std::array<std::string, kCatalogueRecordLines>>
catalogueRows(const std::vector<std::string> &lines, std::size_t rowCount);

} // namespace haldren
