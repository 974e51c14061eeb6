// The files the program writes and reads back (see fuzzDocuments): user elements made of the
// input's texts, saved and loaded again, and cost files made of the input, read.
#include "fuzz_entries.hpp"

#include "fuzz_support.hpp"

#include "costs/cost_json.hpp"
#include "design/user_elements.hpp"
#include "project/project_document.hpp"

#include <string>
#include <vector>

namespace haldren::fuzz {
namespace {

const std::filesystem::path kSourceFolder(HALDREN_SOURCE_DIR);

/// A field's text: one a datasheet would hold, one at or past an end of its range, or bytes
/// drawn from the input (a name or spacer of any length or encoding).
std::string fieldText(InputBytes &in, const UserElementField &field) {
    static const char *const kUsual[] = {"EM-120", "EM-135", "8040", "4040", "34",  "400",
                                         "2000",   "225",    "25",   "15",   "7",   "10500",
                                         "99.5",   "0",      "1",    "50",   "1e39"};
    switch (in.pick(4)) {
    case 0:
        return kUsual[in.pick(std::size(kUsual))];
    case 1:
        return std::string(static_cast<std::size_t>(in.pick(5000)), static_cast<char>(in.byte()));
    default:
        return in.text(field.key == "name" ? 64 : 16);
    }
}

/// The user elements the input makes, each field set through the rules a dialog and the
/// command line set it with; an element a rule refuses is left out.
std::vector<UserElement> elementsOf(InputBytes &in) {
    std::vector<UserElement> elements;
    const std::size_t count = in.pick(5);
    for (std::size_t k = 0; k < count; ++k) {
        UserElement e = newUserElement();
        bool taken = true;
        // Every required value set, as the dialog and the command line require; an optional one
        // now and then.
        for (const UserElementField &f : userElementFields())
            if (f.input == UserElementInput::Required ||
                (f.input == UserElementInput::Optional && in.pick(2) != 0))
                taken = taken && setUserElementField(e, f, fieldText(in, f)).ok();
        if (taken && !userElementNameRefusal(e.name, TextLines{}))
            putUserElement(elements, e);
    }
    return elements;
}

std::string checkUserElements(InputBytes &in) {
    const std::vector<UserElement> elements = elementsOf(in);
    const std::filesystem::path file = "user-elements.dat";
    if (const auto saved = saveUserElements(file, elements); !saved)
        return "elements the rules took were not saved: " + saved.error().message;
    const auto loaded = loadUserElements(file);
    if (!loaded)
        return "the saved user elements do not read back: " + loaded.error().message;
    if (loaded->size() != elements.size())
        return "the user elements read back are not those saved";
    for (std::size_t k = 0; k < elements.size(); ++k)
        for (const UserElementField &f : userElementFields())
            if (userElementFieldText((*loaded)[k], f) != userElementFieldText(elements[k], f))
                return "the field " + std::string(f.key) + " of a user element reads back as " +
                       userElementFieldText((*loaded)[k], f);
    return {};
}

/// The input's next bytes as a project document's text: one the reader takes, applied to a
/// design and written again, must read back as the same document (the second text the first).
std::string checkProjectDocument(InputBytes &in) {
    // Applying a document takes the user elements it carries into the catalogue.
    Catalogue catalogue(kSourceFolder / "data" / "dat", "user-elements.dat");
    const auto parsed = parseProjectDocument(in.text(4096));
    if (!parsed)
        return parsed.error().message.empty() ? "a document refused without a reason" : "";
    Project project;
    if (!applyProjectSource(project, *parsed, catalogue))
        return {};
    const auto written = projectDocumentText(project, catalogue);
    if (!written)
        return {};
    const auto again = parseProjectDocument(*written);
    if (!again)
        return "a document written does not read back: " + again.error().message;
    Project reread;
    Catalogue fresh(kSourceFolder / "data" / "dat", "user-elements.dat");
    if (const auto applied = applyProjectSource(reread, *again, fresh); !applied)
        return "a document written does not apply again: " + applied.error().message;
    const auto second = projectDocumentText(reread, fresh);
    if (!second || *second != *written)
        return "a document written twice is not the same text";
    return {};
}

std::string checkCostFile(InputBytes &in) {
    const std::string text = in.rest();
    const auto settings = costSettingsOfJson(text);
    if (!settings)
        return settings.error().message.empty() ? "a cost file refused without a reason" : "";
    CostInputs inputs;
    for (const CostSetting &s : *settings)
        if (const auto set = setCostInput(inputs, s.key, s.text); !set)
            return "a setting the cost file gave is refused: " + set.error().message;
    return {};
}

} // namespace

std::string fuzzDocuments(const std::uint8_t *data, std::size_t size) {
    InputBytes in(data, size);
    const ScratchFolder scratch;
    if (std::string broken = checkUserElements(in); !broken.empty())
        return broken;
    if (std::string broken = checkProjectDocument(in); !broken.empty())
        return broken;
    return checkCostFile(in);
}

} // namespace haldren::fuzz
