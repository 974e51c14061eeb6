/*
 * Resolves a designation to a membrane record by looking first in the catalogue, then in the
 * project's own user elements, then in the user-elements file; a user element becomes a record
 * that takes its base's fits key and reserved line. Catalogue records already read are kept in a
 * mutex-guarded memo tied to the exact TextLines object they came from. lookUpLimits reads user
 * elements' limits under their base, and modelList collects the names the selection dialog offers.
 */
#include "design/model_lookup.hpp"

#include "common/data_file_cache.hpp"
#include "design/design_fields.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace haldren {

Result<MembraneRecord> userElementRecord(const UserElement &element, const TextLines &catalogue) {
    // The base is checked here so that a missing base is reported against the element's own file
    // and base line, not only the catalogue.
    if (!findRecord(catalogue.lines, element.base, kCatalogueRecordLines))
        return Error{linePlace(element.file, element.line + userElementField("base")->line) +
                     ": the base model \"" + element.base + "\" of the user element \"" +
                     element.name + "\" is not in the catalogue " + catalogue.path.string()};
    const auto base = readMembraneRecord(catalogue, element.base);
    if (!base)
        return base.error();
    MembraneRecord r;
    r.model = element.name;
    r.nominalFlow = element.flowGpd;
    r.nominalRejection = element.rejectionPercent;
    r.area = element.areaFt2;
    r.size = element.size;
    r.spacer = element.spacer;
    // Only reserved text and the fits key come from the base; flow, rejection, area, size and
    // spacer are the element's datasheet values.
    r.reserved = base->reserved;
    r.performanceKey = base->performanceKey;
    r.file = element.file;
    r.line = element.line;
    r.user = element.factors();
    // Holds the base record's model text, not the element's typed spelling, so lookUpLimits
    // searches under the catalogue's designation.
    r.user->base = base->model;
    return r;
}

namespace {

// The catalogue records read so far from one catalogue as it was read: the design rules look
// the same few models up on nearly every reaction, and an array search does so for every array.
// A catalogue read again (edited, or another data folder) starts the memo afresh.
class RecordMemo {
public:
    std::optional<MembraneRecord> find(const std::shared_ptr<const TextLines> &catalogue,
                                       std::string_view designation) {
        const std::lock_guard lock(mutex_);
        // Compared by pointer, not content: a memo filled from another catalogue object answers
        // nothing, and the next keep() replaces it.
        if (catalogue != catalogue_)
            return std::nullopt;
        const auto found = records_.find(std::string(designation));
        if (found == records_.end())
            return std::nullopt;
        return found->second;
    }
    void keep(const std::shared_ptr<const TextLines> &catalogue, std::string_view designation,
              const MembraneRecord &record) {
        const std::lock_guard lock(mutex_);
        // A new catalogue object discards every record kept for the old one before this one is
        // stored.
        if (catalogue != catalogue_) {
            catalogue_ = catalogue;
            records_.clear();
        }
        records_.emplace(std::string(designation), record);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<const TextLines> catalogue_;
    std::map<std::string, MembraneRecord, std::less<>> records_;
};

RecordMemo &recordMemo() {
    static RecordMemo memo;
    return memo;
}

} // namespace

Result<MembraneRecord> lookUpModel(const Catalogue &catalogue, std::string_view designation) {
    // A numeric designation is refused before any file is read.
    if (const auto breach = ruleBreach(design_fields::kModel, designation))
        return Error{"The membrane model " + *breach};
    const auto lines = readDataFile(catalogueFile(catalogue.dataFolder));
    if (!lines)
        return lines.error();
    // Consulted only after readDataFile, so a catalogue read again yields a new lines object and
    // misses the memo.
    if (auto known = recordMemo().find(*lines, designation))
        return *std::move(known);
    if (findRecord((*lines)->lines, designation, kCatalogueRecordLines)) {
        auto record = readMembraneRecord(**lines, designation);
        // Only successful catalogue reads are kept; user elements are rebuilt on every call.
        if (record)
            recordMemo().keep(*lines, designation, *record);
        return record;
    }
    // Project elements are searched before the file, so a project element shadows a file element
    // of the same name.
    if (const UserElement *own = findUserElement(catalogue.projectElements, designation))
        return userElementRecord(*own, **lines);
    const auto user = loadUserElements(catalogue.userElementsFile);
    if (!user)
        return user.error();
    const UserElement *element = findUserElement(*user, designation);
    if (!element)
        return Error{"Membrane model \"" + std::string(designation) + "\" not found in " +
                     catalogueFile(catalogue.dataFolder).string() + " nor in the user elements " +
                     catalogue.userElementsFile.string()};
    return userElementRecord(*element, **lines);
}

Result<ElementLimits> lookUpLimits(const TextLines &limitFile, const MembraneRecord &record) {
    // A user element's maxFeedPressure of 0 keeps the base's limit; 1000, say, replaces it.
    auto limits = readElementLimits(limitFile, record.user ? record.user->base : record.model);
    if (limits && record.user && record.user->maxFeedPressure > 0)
        limits.value().maxFeedPressure = record.user->maxFeedPressure;
    return limits;
}

Result<ModelList> modelList(const Catalogue &catalogue) {
    const auto lines = readDataFile(catalogueFile(catalogue.dataFolder));
    if (!lines)
        return lines.error();
    ModelList list;
    list.names.catalogue = catalogueModelNames((*lines)->lines);
    for (const UserElement &e : catalogue.projectElements)
        list.names.user.push_back(e.name);
    const auto user = loadUserElements(catalogue.userElementsFile);
    if (!user)
        list.userError = user.error().message;
    else
        for (const UserElement &e : *user)
            if (!findUserElement(catalogue.projectElements, e.name))
                list.names.user.push_back(e.name);
    return list;
}

} // namespace haldren
