/*
 * Reads a project document, from its text or from a file, into a ProjectSource.
 * parseProjectDocument parses the JSON, checks its format and version (bringing an older one up),
 * then reads each line of the 118-line file from "fields", "checks", "lists", "areas" or
 * "message", checking it against that line's rule. It then reads the page inputs only a document
 * holds, then the user elements, costs, operating cases and optimiser settings. Last, it gathers
 * the members it did not read into one JSON text kept among the extras. The set of keys read
 * passes from readFileLines to readPageExtras to unknownMembers, so their order matters: a key
 * taken as a file line is neither read again as a page input nor counted as unknown.
 */
#include "project/project_document.hpp"
#include "project/project_document_parts.hpp"

#include "common/atomic_file.hpp"
#include "common/number_text.hpp"
#include "costs/cost_json.hpp"
#include "design/design_fields.hpp"
#include "design/field_names.hpp"
#include "design/model_lookup.hpp"
#include "project/file_lines.hpp"
#include "project/operating_cases.hpp"
#include "project/page_fields.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <tuple>

// Reading a project document: its JSON checked member by member into the lines of the project
// file and the design's own extras.

namespace haldren {
using namespace document_parts;
namespace {

// ---- Reading ----------------------------------------------------------------------------------

/// The member `key` of `object`, of the type `is` checks, or the error naming it by `path`.
template <class Check>
Result<const Json *> member(const Json &object, const std::string &key, const std::string &path,
                            Check is, std::string_view what) {
    // The pointer returned points into `object`, so it is valid only while that JSON lives
    // unchanged; every caller passes the document or a member already checked to be an object.
    const auto found = object.find(key);
    if (found == object.end())
        return Error{path + " is missing"};
    if (!is(*found))
        return Error{path + " must be " + std::string(what)};
    return &*found;
}

// The checks passed to `member`; its `what` text completes the error, as in "fields.EditQf1 must
// be a text".
const auto isString = [](const Json &j) { return j.is_string(); };
const auto isBool = [](const Json &j) { return j.is_boolean(); };
const auto isInteger = [](const Json &j) { return j.is_number_integer(); };
const auto isObject = [](const Json &j) { return j.is_object(); };

/// A document's JSON, from its text: the parser's complaint names the line and column.
Result<Json> parsedJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the
        // library's tag.
        std::string why = e.what();
        if (const auto tag = why.find("] "); tag != std::string::npos)
            why.erase(0, tag + 2);
        return Error{"is not a valid project document: " + why};
    } catch (const Json::exception &) {
        // A number beyond what the library holds (1e999), say.
        return Error{"is not a valid project document: it holds a number too large to read"};
    }
}

/// Brings a document of an older version up to this program's. Version 1 is the first: there
/// is nothing older to bring up yet; a step for each later version goes here, oldest first.
Result<void> migrate(Json &doc, int version) {
    // A version below 1 gets the same words as a version that is not a whole number, so
    // openProjectSource's test for a leading "\"version\"" joins both to the file name with a
    // space.
    if (version < 1)
        return Error{"\"version\" must be a whole number from 1"};
    // The message begins "is ", so openProjectSource reads it on from the file name: "x.hdpx is a
    // project document of version 2, ...".
    if (version > kProjectDocumentVersion)
        return Error{"is a project document of version " + std::to_string(version) +
                     ", which needs a newer HALDREN RO; this one reads versions up to " +
                     std::to_string(kProjectDocumentVersion)};
    doc["version"] = kProjectDocumentVersion;
    return {};
}

/// The text of line `row` from the document, checked against its rule.
Result<std::string> lineFromDocument(const Json &doc, const FileLine &row, std::size_t &area) {
    // `area` counts the area lines read so far and is advanced only by Area rows, so the areas are
    // taken in the table's order: the third Area row reads areas[2].
    const std::string key = row.key;
    std::string text;
    // The message's text and its shown flag are two lines of the file but one "message" object
    // here; the flag becomes "-1" or "0", as the file writes its boxes.
    if (key == kMessageKey || key == kMessageShownKey) {
        const auto message = member(doc, "message", "message", isObject, "an object");
        if (!message)
            return message.error();
        if (key == kMessageKey) {
            const auto t = member(**message, "text", "message.text", isString, "a text");
            if (!t)
                return t.error();
            text = (*t)->get<std::string>();
        } else {
            const auto v = member(**message, "visible", "message.visible", isBool, "true or false");
            if (!v)
                return v.error();
            text = (*v)->get<bool>() ? "-1" : "0";
        }
    } else if (row.kind == LineKind::Area) {
        const auto areas = doc.find("areas");
        const std::string path = "areas[" + std::to_string(area) + "]";
        // A missing, non-array or too short "areas" fails here naming the full count; a longer
        // array is refused in readFileLines once every row is read.
        if (areas == doc.end() || !areas->is_array() || area >= areas->size())
            return Error{"areas must be an array of " + std::to_string(kMaxPasses * kMaxStages) +
                         " numbers"};
        const Json &value = (*areas)[area++];
        if (!value.is_number())
            return Error{path + " must be a number"};
        // The number is turned into text so that the same rule check as a file line applies to it
        // below.
        text = fmt::general(value.get<double>());
    } else {
        const std::string object = row.kind == LineKind::Box     ? "checks"
                                   : row.kind == LineKind::Index ? "lists"
                                                                 : "fields";
        const auto values = member(doc, object, object, isObject, "an object");
        if (!values)
            return values.error();
        const std::string path = object + "." + key;
        if (row.kind == LineKind::Box) {
            const auto v = member(**values, key, path, isBool, "true or false");
            if (!v)
                return v.error();
            text = (*v)->get<bool>() ? "-1" : "0";
        } else if (row.kind == LineKind::Index) {
            const auto v = member(**values, key, path, isInteger, "a whole number");
            if (!v)
                return v.error();
            // The whole number becomes decimal text; whether it is a valid list index is left to
            // the rule check below.
            text = std::to_string((*v)->get<long long>());
        } else {
            const auto v = member(**values, key, path, isString, "a text");
            if (!v)
                return v.error();
            text = (*v)->get<std::string>();
        }
    }
    // The error's place is the area's index (area - 1, since it was already advanced),
    // "message.text" for the message, or otherwise the line's key.
    const std::string place = row.kind == LineKind::Area ? "areas[" + std::to_string(area - 1) + "]"
                              : row.key == kMessageKey   ? "message.text"
                                                         : row.key;
    // The same check parseProjectFile applies to each line of the file, so a document can hold no
    // line that the file's reader would refuse.
    if (const auto breach = ruleBreach(*row.rule, text))
        return Error{place + ": " + fieldLabel(*row.rule, row.pass, row.stage) + " " + *breach};
    return text;
}

// An absent or null "userElements" gives no elements; otherwise each record must be an object
// holding every user element field as a text, each set through setUserElementField.
Result<std::vector<UserElement>> elementsFromDocument(const Json &doc) {
    std::vector<UserElement> elements;
    const auto found = doc.find("userElements");
    if (found == doc.end() || found->is_null())
        return elements;
    if (!found->is_array())
        return Error{"userElements must be an array of user elements"};
    for (std::size_t i = 0; i < found->size(); ++i) {
        const std::string path = "userElements[" + std::to_string(i) + "]";
        const Json &o = (*found)[i];
        if (!o.is_object())
            return Error{path + " must be an object"};
        UserElement e;
        for (const UserElementField &f : userElementFields()) {
            const auto v =
                member(o, std::string(f.key), path + "." + std::string(f.key), isString, "a text");
            if (!v)
                return v.error();
            if (auto set = setUserElementField(e, f, (*v)->get<std::string>()); !set)
                return Error{path + ": " + set.error().message};
        }
        // Looked up among the elements already read, so of two records named the same, the second
        // is refused, as userElements[1].
        if (findUserElement(elements, e.name))
            return Error{path + ": the user element \"" + e.name + "\" is there twice"};
        elements.push_back(std::move(e));
    }
    return elements;
}

/// The operating cases of a document, each list checked as the command line's --cases checks it.
Result<std::optional<CaseSpec>> casesFromDocument(const Json &doc) {
    // An absent or null "operatingCases" gives no cases; an object must hold both lists.
    const auto found = doc.find("operatingCases");
    if (found == doc.end() || found->is_null())
        return std::optional<CaseSpec>();
    if (!found->is_object())
        return Error{"operatingCases must be an object or null"};
    CaseSpec cases;
    for (const auto &[key, list, values] :
         {std::tuple{"temperatures", CaseList::Temperatures, &cases.temperatures},
          std::tuple{"foulingFactors", CaseList::FoulingFactors, &cases.foulingFactors}}) {
        const std::string path = std::string("operatingCases.") + key;
        const auto member = found->find(key);
        if (member == found->end() || !member->is_array())
            return Error{path + " must be an array of numbers"};
        // The numbers are joined as the command line would type them, so readCaseList checks them
        // the same way: [25, 30.5] becomes "25,30.5".
        std::string text;
        for (const Json &v : *member) {
            if (!v.is_number())
                return Error{path + " must be an array of numbers"};
            text += (text.empty() ? "" : ",") + v.dump();
        }
        auto read = readCaseList(text, list);
        if (!read)
            return Error{path + ": " + read.error().message};
        *values = std::move(*read);
    }
    return std::optional<CaseSpec>(std::move(cases));
}

Result<std::optional<CostInputs>> costsFromDocument(const Json &doc) {
    const auto found = doc.find("costs");
    if (found == doc.end() || found->is_null())
        return std::optional<CostInputs>();
    if (!found->is_object())
        return Error{"costs must be an object of cost inputs or null"};
    // Read as a cost file is read, from the defaults; a value that is its default stays the
    // default's, so its source still names where the figure comes from.
    CostInputs inputs;
    // The object is read back from its JSON text, starting from the defaults, with each value it
    // sets marked as set in the project.
    if (auto read = readCostInputsJson(found->dump(), inputs, kSetInProject); !read)
        return Error{"costs: " + read.error().message};
    const CostInputs defaults;
    for (const CostInputInfo &i : costInputInfos())
        if (inputs[i.id] == defaults[i.id])
            inputs.setBy[static_cast<std::size_t>(i.id)].clear();
    return std::optional<CostInputs>(inputs);
}

/// The members of `doc` this program does not know: at the top, and inside the objects keyed by
/// control name.
Json unknownMembers(const Json &doc, const std::set<std::string> &lineKeys) {
    // Top-level members not in knownMembers are copied whole; inside "fields", "checks" and
    // "lists", each key not read is copied under the same object's name.
    Json rest = Json::object();
    for (const auto &[key, value] : doc.items())
        if (!knownMembers().count(key))
            rest[key] = value;
    for (const std::string_view object : kKeyedObjects) {
        const auto found = doc.find(std::string(object));
        if (found == doc.end() || !found->is_object())
            continue;
        for (const auto &[key, value] : found->items())
            if (!lineKeys.count(key))
                rest[std::string(object)][key] = value;
    }
    return rest;
}

} // namespace

namespace {

// The document's format and version, its members brought up to this version.
Result<void> checkedFormat(Json &doc) {
    // Refused first, so the finds below run on an object.
    if (!doc.is_object())
        return Error{"is not a project document: a JSON object was expected"};
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() ||
        format->get<std::string>() != kProjectDocumentFormat)
        return Error{"is not a HALDREN project document (its \"format\" must be \"" +
                     std::string(kProjectDocumentFormat) + "\")"};
    const auto version = doc.find("version");
    // A version written as 1.0 is a JSON float, not an integer, and is refused here.
    if (version == doc.end() || !version->is_number_integer())
        return Error{"\"version\" must be a whole number from 1"};
    return migrate(doc, version->get<int>());
}

// The 118 lines of the project file, each from its member; their keys go to `keys`.
Result<void> readFileLines(const Json &doc, ProjectSource &source, std::set<std::string> &keys) {
    // One counter runs over every row, so each Area row takes the next entry of "areas".
    std::size_t area = 0;
    for (const FileLine &row : projectFileTable()) {
        auto line = lineFromDocument(doc, row, area);
        if (!line)
            return line.error();
        source.file.line(row.line) = std::move(*line);
        keys.insert(row.key);
    }
    // The rows read only as many entries as there are Area rows, so an array holding more numbers
    // is refused here.
    if (const auto areas = doc.find("areas"); areas->size() != area)
        return Error{"areas must be an array of " + std::to_string(area) + " numbers"};
    if (const auto message = doc.find("scalingMessage");
        message != doc.end() && !message->is_null()) {
        if (!message->is_string())
            return Error{"scalingMessage must be a text or null"};
        if (!message->get<std::string>().empty())
            source.file.extraMessage = message->get<std::string>();
    }
    return {};
}

// The pages' other inputs: each field's text, checked against its rule, and each box.
Result<void> readPageExtras(Json &doc, ProjectSource::Document &extra,
                            std::set<std::string> &keys) {
    // documentOnlyFields leaves out every key already read as a file line, so no field is read
    // twice.
    for (const PageField &row : documentOnlyFields(keys)) {
        const auto found = doc["fields"].find(row.name);
        if (found == doc["fields"].end())
            continue; // a document of before the field: it keeps what a new design has
        if (!found->is_string())
            return Error{"fields." + row.name + " must be a text"};
        const std::string text = found->get<std::string>();
        // A field with no rule takes any text.
        if (const auto breach = row.rule ? ruleBreach(*row.rule, text) : std::nullopt)
            return Error{"fields." + row.name + ": " + row.label + " " + *breach};
        extra.fields[row.name] = text;
        // The key is recorded so unknownMembers does not copy this field as unknown.
        keys.insert(row.name);
    }
    // Boxes already read as file lines are skipped; a box absent from the document is left unset.
    for (const PageCheck &check : pageChecks()) {
        if (keys.count(check.name))
            continue;
        const auto found = doc["checks"].find(check.name);
        if (found == doc["checks"].end())
            continue;
        if (!found->is_boolean())
            return Error{"checks." + check.name + " must be true or false"};
        extra.checks[check.name] = found->get<bool>();
        keys.insert(check.name);
    }
    return {};
}

// The design's own user elements, cost inputs, operating cases and optimiser settings.
Result<void> readDesignExtras(const Json &doc, ProjectSource::Document &extra) {
    // Each part is read in turn and the first failure is returned.
    auto elements = elementsFromDocument(doc);
    if (!elements)
        return elements.error();
    extra.userElements = std::move(*elements);
    auto costs = costsFromDocument(doc);
    if (!costs)
        return costs.error();
    extra.extras.costs = *costs;
    auto cases = casesFromDocument(doc);
    if (!cases)
        return cases.error();
    extra.extras.cases = *cases;
    // Unlike "costs" and "operatingCases", a null "optimiser" is refused, since null is not an
    // object; an absent one leaves the settings empty.
    if (const auto optimiser = doc.find("optimiser"); optimiser != doc.end()) {
        if (!optimiser->is_object())
            return Error{"optimiser must be an object of texts"};
        for (const auto &[key, value] : optimiser->items()) {
            if (!value.is_string())
                return Error{"optimiser." + key + " must be a text"};
            extra.extras.optimiserSettings[key] = value.get<std::string>();
        }
    }
    return {};
}

} // namespace

// Each step stops at its first error; the `keys` filled by readFileLines and readPageExtras decide
// what unknownMembers counts as unknown.
Result<ProjectSource> parseProjectDocument(std::string_view text) {
    auto parsed = parsedJson(text);
    if (!parsed)
        return parsed.error();
    Json &doc = parsed.value();
    if (auto format = checkedFormat(doc); !format)
        return format.error();
    ProjectSource source;
    std::set<std::string> keys;
    if (auto lines = readFileLines(doc, source, keys); !lines)
        return lines.error();
    ProjectSource::Document extra;
    if (auto pages = readPageExtras(doc, extra, keys); !pages)
        return pages.error();
    if (auto design = readDesignExtras(doc, extra); !design)
        return design.error();
    // Stored only when something was left unread, as one compact JSON text.
    const Json rest = unknownMembers(doc, keys);
    if (!rest.empty())
        extra.extras.unknownMembers = rest.dump();
    // A source read from a document always has `document` set, even when it is empty; one read
    // from a 118-line file has none.
    source.document = std::move(extra);
    return source;
}

Result<ProjectSource> openProjectSource(const std::filesystem::path &name) {
    // Every other name is read as a 118-line file through openProjectFile.
    if (!isProjectDocumentName(name)) {
        auto file = openProjectFile(name);
        if (!file)
            return file.error();
        return ProjectSource{std::move(*file), std::nullopt};
    }
    std::error_code ec;
    // Only a check that succeeds and finds nothing is "not there"; a failing check goes on to the
    // steps below, whose errors name the file.
    if (!std::filesystem::exists(name, ec) && !ec)
        return Error{kFileNotExistMessage};
    const auto named = [&name](const std::string &why) { return Error{name.string() + " " + why}; };
    if (std::filesystem::is_directory(name, ec))
        return named("is a folder, not a project document");
    const std::uintmax_t size = std::filesystem::file_size(name, ec);
    if (ec)
        return named("cannot be read (" + ec.message() + ")");
    // Checked before reading, so an oversized file is never loaded: the limit is 16 MiB, 16777216
    // bytes, and a file one byte larger is refused.
    if (size > kMaxProjectDocumentBytes)
        return named("is larger than a project document can be (" +
                     std::to_string(kMaxProjectDocumentBytes) + " bytes)");
    // Binary, so the text reaches the parser unchanged.
    std::ifstream in(name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that failed for a reason other than reaching the end of the file.
    if (!in && !in.eof())
        return named("cannot be read");
    auto source = parseProjectDocument(text);
    if (!source) {
        const std::string &why = source.error().message;
        // A message about a member names it; one about the whole document reads on from the name.
        const bool aboutTheWhole = why.starts_with("is ") || why.starts_with("\"version\"");
        return Error{name.string() + (aboutTheWhole ? " " : ": ") + why};
    }
    return source;
}

} // namespace haldren
