#pragma once

#include "common/atomic_file.hpp"
#include "common/field_rule.hpp"
#include "common/result.hpp"
#include "common/text_file.hpp"
#include "design/membrane_catalogue.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace haldren {

/// A membrane element from any maker, described by its datasheet: what a user typed, and the two
/// factors fitted to it on the fits of a catalogue model (its base).
struct UserElement {
    std::string name;              ///< the designation a design names it by
    std::string base;              ///< the catalogue model whose fits it computes with
    float areaFt2 = 0;             ///< [ft2] active area
    std::string size;              ///< "4040" or "8040", as the catalogue writes it
    std::string spacer;            ///< feed spacer code: sets the pressure drop
    float testNaclMgL = 0;         ///< [mg/L] NaCl of the datasheet's test solution
    float testPressurePsi = 0;     ///< [psi] test feed pressure
    float testTemperatureC = 25;   ///< [deg C]
    float testRecoveryPercent = 0; ///< [%] recovery of the element in the test
    float testPh = 7;              ///< [pH]
    float flowGpd = 0;             ///< [gpd] nominal permeate flow
    float rejectionPercent = 0;    ///< [%] nominal salt rejection
    float maxPressurePsi = 0;      ///< [psi] maximum feed pressure; 0: the base's limit
    float waterFactor = 1;         ///< [-] fitted: times the base's water permeability
    float saltFactor = 1;          ///< [-] fitted: times the salt passage of every solute
    std::filesystem::path file;    ///< the file it was read from (empty when typed)
    std::size_t line = 0;          ///< index of its name line in that file (0-based)

    /// The factors and limit that make a catalogue record of its base this element.
    UserElementFactors factors() const { return {base, waterFactor, saltFactor, maxPressurePsi}; }
    bool operator==(const UserElement &) const = default;
};

/// A new element's datasheet: an 8-inch brackish element of 400 ft2 with the 34 spacer, tested
/// as makers test them (2000 mg/L NaCl, 225 psi, 25 C, 15 % recovery, pH 7); its name, base,
/// flow and rejection are left to type.
UserElement newUserElement();

/// A user-elements file is the catalogue's eight-line record extended by eight lines: the fitted
/// factors and the datasheet's test conditions (see `userElementFields` for every line).
inline constexpr std::size_t kUserElementRecordLines = 16;
/// The factors a fit may choose; a datasheet that needs others is refused.
inline constexpr double kLeastFactor = 0.2;
inline constexpr double kMostFactor = 5;

/// How a value of the record comes about.
enum class UserElementInput {
    Required, ///< typed; the command line must give it
    Optional, ///< typed; left out on the command line it takes its default (pH 7, the base's
              ///< size and spacer, the base's maximum pressure)
    Fitted,   ///< the fit writes it
};

/// One value of a user element: its key on the command line, its label and accepted values,
/// its line in the record and the member holding it (a text or a number).
struct UserElementField {
    std::string_view key;
    FieldRule rule; ///< label as the dialog shows it (without the colon) and range
    std::size_t line;
    UserElementInput input;
    std::string UserElement::*text = nullptr;
    float UserElement::*number = nullptr;
    std::span<const std::string_view> choices = {}; ///< a text field's only values, when set
};

/// Every value of the record, in the order the dialog and the command line's help list them.
std::span<const UserElementField> userElementFields();
/// The field of `key` ("areaFt2"); none for an unknown key.
const UserElementField *userElementField(std::string_view key);

/// Why `text` cannot be the value of `field` ("Test pressure (psi) must be a number above 0
/// and at most 1500, not "0""); nothing when it can. The name is checked by
/// `userElementNameRefusal`.
std::optional<std::string> userElementFieldRefusal(const UserElementField &field,
                                                   std::string_view text);
/// Sets `field` of `element` from `text`, or says why not (as `userElementFieldRefusal`); an
/// empty maximum pressure is 0, the base's.
Result<void> setUserElementField(UserElement &element, const UserElementField &field,
                                 std::string_view text);
/// The text of `field` as the record holds it: numbers in their shortest form, an unset maximum
/// pressure empty.
std::string userElementFieldText(const UserElement &element, const UserElementField &field);

/// Why `name` cannot name a new user element: empty, holding "," or "=" (the command line
/// separates its values by them) or a control character, beginning or ending with a blank,
/// reading as a number, or naming a model of the catalogue `catalogue` (letter case ignored).
std::optional<std::string> userElementNameRefusal(std::string_view name,
                                                  const TextLines &catalogue);

/// Reads the records of a user-elements file. Empty lines after the last whole record are
/// ignored.
/// Errors name the file and the 1-based line: a record that ends early, a value its field
/// refuses, a name used twice (letter case ignored).
Result<std::vector<UserElement>> readUserElements(const TextLines &file);
/// The lines of a user-elements file holding `elements` in their order.
std::vector<std::string> userElementLines(const std::vector<UserElement> &elements);

/// The user elements of `file`: none when it does not exist, else as `readUserElements` reads
/// them (each read of an unchanged file is the one read before).
Result<std::vector<UserElement>> loadUserElements(const std::filesystem::path &file);
/// Writes `elements` to `file` (its folder created when missing), all or nothing: a failed
/// write leaves the previous file as it was. The next look-up reads the new file.
Result<void> saveUserElements(const std::filesystem::path &file,
                              const std::vector<UserElement> &elements);

/// Takes the lock under which the user elements of `file` are read and written back
/// (`FolderLock`, waiting up to `kFolderLockWait`), its folder made first when missing. While it
/// is held, `loadUserElements` reads the file as it is now, and no other program changes it
/// before `saveUserElements`.
Result<FolderLock> lockUserElements(const std::filesystem::path &file);

/// Adds `element` to `elements`, or replaces the one of the same name (letter case ignored) in
/// its place. True when one was replaced.
bool putUserElement(std::vector<UserElement> &elements, UserElement element);
/// The element named `name` (letter case ignored); none when `elements` holds none.
const UserElement *findUserElement(const std::vector<UserElement> &elements, std::string_view name);

/// The user-elements file in the user's data folder: "haldren/user-elements.dat" in
/// $XDG_DATA_HOME, else in ~/.local/share (where the window keeps its data, as its settings
/// are kept in ~/.config/haldren).
std::filesystem::path defaultUserElementsFile();

} // namespace haldren
