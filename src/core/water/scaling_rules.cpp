/*
 * Turns the scaling page's field texts and commands into calculations on its ScalingResult, and
 * the result into grid cells and warning lines. Each command first reads recovery and temperature;
 * a text that does not convert ends the command with a conversion error naming the field, before
 * the streams are touched. Only the no-chemicals and antiscalant options reload the Feed column
 * from the analysis on a page change or the feed command. The adjusted-pH and softening options
 * keep the adjusted feed their group commands computed. Leaving rules restore default texts, and
 * refusedPretreatmentInputs runs the same checks on copies, while scalingHandOver passes the
 * adjusted and raw streams on.
 */
#include "water/scaling_rules.hpp"

#include "common/single.hpp"
#include "common/text_encoding.hpp"
#include "water/scaling_fields.hpp"

namespace haldren {
namespace {

constexpr ScalingColumn kFeed = ScalingColumn::Feed;
constexpr ScalingColumn kAdjusted = ScalingColumn::AdjustedFeed;
constexpr ScalingColumn kConcentrate = ScalingColumn::Concentrate;

// For these options the adjusted feed is the raw feed, so reloading from the analysis loses
// nothing. AdjustedPh and Softening keep the dosed or softened stream their group command left.
bool reloadsOnPageChange(ScalingOption o) {
    return o == ScalingOption::NoChemicals || o == ScalingOption::Antiscalant;
}

/// A field text as a single-precision number, or the conversion error naming the field.
std::optional<ConversionError> readField(std::string_view field, const std::string &text,
                                         float &value) {
    // On failure `value` is left as it was, and notConverted names the field by its label.
    const std::optional<double> v = parseNumber(text);
    if (!v)
        return scaling_fields::notConverted(field, text);
    value = single(*v);
    return std::nullopt;
}

/// T from `Edit8` and R from `Edit7` / 100, both as displayed.
struct PageConditions {
    float temperature = 0;
    float recovery = 0;
};

// Recovery is read before temperature, so a bad Edit7 is the one reported. Nothing is written to
// `c` when Edit7 fails. Example: "15" gives 15, then 15 / 100 rounded to single precision, about
// 0.15.
std::optional<ConversionError> readConditions(const ScalingPage &page, PageConditions &c) {
    float percent = 0;
    if (auto e = readField("Edit7", page.recoveryText, percent))
        return e;
    if (auto e = readField("Edit8", page.temperatureText, c.temperature))
        return e;
    c.recovery = single(double(percent) / 100);
    return std::nullopt;
}

// Every column's value cells are emptied, column 0 included, and then column 0 gets its row
// captions back.
void writeCaptions(ScalingPage &page) {
    for (int col = 0; col < kScalingGridColumns; ++col) {
        // Writing a column's caption empties its value cells.
        for (int row = 1; row < kScalingGridRows; ++row)
            page.grid[row][col].clear();
        page.grid[0][col] = kScalingColumnCaptions[col];
    }
    for (int row = 1; row < kScalingGridRows; ++row)
        page.grid[row][0] = kScalingRowCaptions[row];
}

// The ScalingColumn numbers 1..3 are the grid column indices, so the cast picks the column
// directly.
void writeValueCells(ScalingPage &page, ScalingColumn column) {
    const ScalingColumnCells cells = scalingColumnCells(page.result, column);
    for (int row = 1; row < kScalingGridRows; ++row)
        page.grid[row][static_cast<int>(column)] = cells[row];
}

// The list is rebuilt from nothing and can end up empty when no limit is exceeded; the "-None-"
// line of a fresh page is not put back.
void rebuildMessages(ScalingPage &page) {
    page.messagesRed = true;
    page.messages.clear();
    for (const std::string_view line : scalingMessages(page.result))
        page.messages.emplace_back(line);
}

/// Concentrate, indices of first..last, their value cells and the message list.
void computeAndShow(ScalingPage &page, ScalingColumn first, ScalingColumn last) {
    // The concentrate is rebuilt from the current adjusted feed before any indices are computed,
    // so the concentrate column never shows indices of a stale stream.
    concentrateStream(page.result, page.result.recovery);
    computeScalingColumns(page.result, first, last);
    for (int c = static_cast<int>(first); c <= static_cast<int>(last); ++c)
        writeValueCells(page, static_cast<ScalingColumn>(c));
    rebuildMessages(page);
}

/// Cells of columns 2..3 and the message list after a group command computed them.
void showAdjustedColumns(ScalingPage &page) {
    writeValueCells(page, kAdjusted);
    writeValueCells(page, kConcentrate);
    rebuildMessages(page);
}

void setConditions(ScalingResult &r, const PageConditions &c) {
    r.temperature = c.temperature;
    r.recovery = c.recovery;
}

} // namespace

// Row 0 of `values` is a placeholder so the array lines up with the grid rows; the caption row is
// written by writeCaptions, not here.
ScalingColumnCells scalingColumnCells(const ScalingResult &r, ScalingColumn column) {
    const ScalingStream &s = r.stream(column);
    const double values[kScalingGridRows] = {
        0,
        s.ph,
        s.tds,
        s[Solute::HCO3],
        s[Solute::CO3],
        s.co2,
        s.lsi,
        s.sdi,
        saturationPercent(r, column, ScalingSalt::CaSO4),
        saturationPercent(r, column, ScalingSalt::BaSO4),
        saturationPercent(r, column, ScalingSalt::SrSO4),
        saturationPercent(r, column, ScalingSalt::CaF2),
        silicaPercent(r, column),
    };
    ScalingColumnCells cells{};
    cells[1] = fmt::fixed3sig2(values[1]);
    for (int row = 2; row < kScalingGridRows; ++row)
        cells[row] = fmt::fixed8(values[row], 2);
    return cells;
}

// Works on a copy, so the page's result stays as it was, and only the concentrate is recomputed.
// Example: 75 % gives R = 0.75, so by the header's f = 1 / (1 - R) solutes are taken four times.
ScalingAtRecovery scalingAtRecovery(const ScalingResult &page, float recoveryPercent) {
    ScalingResult at = page;
    concentrateStream(at, single(double(recoveryPercent) / 100));
    computeScalingColumns(at, kConcentrate, kConcentrate);
    ScalingAtRecovery out;
    out.recoveryPercent = recoveryPercent;
    out.cells = scalingColumnCells(at, kConcentrate);
    for (const std::string_view line : scalingMessages(at))
        out.messages.emplace_back(line);
    return out;
}

std::string ScalingAtRecovery::caption() const {
    return "Concentrate at the design recovery (" + fmt::dotOne(recoveryPercent) + " %)";
}

std::vector<std::array<std::string, 2>> ScalingAtRecovery::rows() const {
    std::vector<std::array<std::string, 2>> out;
    for (int row = 1; row < kScalingGridRows; ++row)
        out.push_back({std::string(kScalingRowCaptions[row]), cells[row]});
    return out;
}

// Rows 6 and 7 lose " Index", so "Stiff&Davis Index" becomes "Stiff&Davis". Rows 8..12 are cut at
// their first blank, so "CaSO4 Saturation %" becomes "CaSO4" and gets " %" after its cell.
std::string ScalingAtRecovery::note() const {
    // The CaCO3 indices and the five saturations: rows 6..12 of the grid.
    constexpr int kFirstIndexRow = 6;
    constexpr int kFirstSaturationRow = 8;
    std::string text = "At the design recovery (" + fmt::dotOne(recoveryPercent) + " %): ";
    for (int row = kFirstIndexRow; row < kScalingGridRows; ++row) {
        std::string caption(kScalingRowCaptions[row]);
        const bool saturation = row >= kFirstSaturationRow;
        if (saturation)
            caption = caption.substr(0, caption.find(' '));
        else if (const auto at = caption.find(" Index"); at != std::string::npos)
            caption.erase(at);
        text += (row > kFirstIndexRow ? ", " : "") + caption + " " + cells[row] +
                (saturation ? " %" : "");
    }
    return text + ".";
}

// All or nothing: the texts are read into a local record and copied to `values` only when every
// one converts. The first failing field, in the order pH, TDS and then the solutes, is reported.
std::optional<ConversionError> readFeedAnalysis(const AnalysisPageTexts &texts,
                                                FeedAnalysisValues &values) {
    FeedAnalysisValues read;
    if (auto e = readField(kPhFieldName, texts.ph, read.ph))
        return e;
    if (auto e = readField(kTdsFieldName, texts.tds, read.tds))
        return e;
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        const auto s = static_cast<Solute>(i);
        const std::string &text = texts.text(s, ConcentrationUnit::MgPerLitre);
        if (auto e = readField(soluteFieldName(s, ConcentrationUnit::MgPerLitre), text,
                               read.concentration[i]))
            return e;
    }
    values = read;
    return std::nullopt;
}

// Without individual solutes, only entering the page refuses and asks to go back to the analysis
// page; leaving it does nothing.
Reaction pageChanged(ScalingPage &page, const FeedAnalysisValues &analysis, bool individualSolutes,
                     bool enteringScalingPage) {
    Reaction out;
    if (!individualSolutes) {
        if (enteringScalingPage) {
            out.returnToAnalysisPage = true;
            out.message = std::string(kScalingRefusalText);
            out.messageCaption = kScalingRefusalCaption;
            out.markIndividualSolutesCaption = true;
        }
        return out;
    }
    if (reloadsOnPageChange(page.option)) {
        PageConditions c;
        if (auto e = readConditions(page, c))
            return *e;
        // This is the only load that floors boron.
        loadFeedColumn(page.result, analysis, c.temperature, c.recovery,
                       BoronReading::ReadAndFloor);
    }
    // For AdjustedPh and Softening this uses the recovery stored by the last command, not the
    // current Edit7 text.
    concentrateStream(page.result, page.result.recovery);
    computeScalingColumns(page.result, kFeed, kConcentrate);
    writeCaptions(page);
    for (const ScalingColumn c : {kFeed, kAdjusted, kConcentrate})
        writeValueCells(page, c);
    // Taken only here; later commands on the page leave this value as the page change set it.
    page.permeateCo2 = page.result.stream(kConcentrate).co2;
    rebuildMessages(page);
    return out;
}

Reaction chooseScalingOption(ScalingPage &page, ScalingOption option,
                             const FeedAnalysisValues &analysis) {
    // The option is stored even when the conditions then fail to read.
    page.option = option;
    PageConditions c;
    if (auto e = readConditions(page, c))
        return *e;
    // The feed is loaded with its boron, so a dosed or softened feed always carries the boron
    // of the analysis, whatever ran before.
    loadFeedColumn(page.result, analysis, c.temperature, c.recovery, BoronReading::Read);

    page.adjustPhGroupVisible = option == ScalingOption::AdjustedPh;
    page.softeningGroupVisible = option == ScalingOption::Softening;
    // The target pH starts at the feed pH just loaded, formatted as the grid shows it.
    if (option == ScalingOption::AdjustedPh)
        page.targetPhText = fmt::fixed3sig2(page.result.stream(kFeed).ph);
    // Antiscalant computes nothing here; the copied adjusted feed gets its indices on the next
    // feed command or page change.
    if (option != ScalingOption::Antiscalant)
        computeAndShow(page, kAdjusted, kConcentrate);
    return {};
}

Reaction calculateFeedWater(ScalingPage &page, const FeedAnalysisValues &analysis) {
    PageConditions c;
    if (auto e = readConditions(page, c))
        return *e;
    // For AdjustedPh and Softening only T and R are replaced, so the adjusted feed of the group
    // command survives and all three columns are recomputed on it.
    if (reloadsOnPageChange(page.option))
        loadFeedColumn(page.result, analysis, c.temperature, c.recovery, BoronReading::Read);
    else
        setConditions(page.result, c);
    computeAndShow(page, kFeed, kConcentrate);
    return {};
}

Reaction calculateAdjustedPh(ScalingPage &page) {
    PageConditions c;
    if (auto e = readConditions(page, c))
        return *e;
    float target = 0;
    // Without a selected chemical the target text is not read and the target stays 0.
    if (page.chemical)
        if (auto e = readField("Edit9", page.targetPhText, target))
            return *e;
    setConditions(page.result, c);
    adjustPh(page.result, page.chemical, target);
    showAdjustedColumns(page);
    return {};
}

Reaction calculateSoftening(ScalingPage &page) {
    PageConditions c;
    if (auto e = readConditions(page, c))
        return *e;
    float caLeakage = 0;
    float mgLeakage = 0;
    // Both leakages must convert before T and R are stored, so a bad Edit11 leaves the result as
    // it was.
    if (auto e = readField("Edit10", page.caLeakageText, caLeakage))
        return *e;
    if (auto e = readField("Edit11", page.mgLeakageText, mgLeakage))
        return *e;
    setConditions(page.result, c);
    softenFeed(page.result, caLeakage, mgLeakage);
    showAdjustedColumns(page);
    return {};
}

namespace {

// The leaving rule shared by the recovery and the temperature: empty -> default; outside the
// field's range -> message and default; otherwise Enter moves on.
Reaction leaveWithRange(std::string &text, std::string_view field, const FieldRule &rule,
                        std::string_view defaultText, std::string_view limitMessage) {
    // An empty text becomes the default before reading, so it never yields a conversion error. An
    // out-of-range value shows the limit message and restores the default; for example, recovery
    // outside its range returns the text to "15".
    if (text.empty())
        text = defaultText;
    float value = 0;
    if (auto e = readField(field, text, value))
        return *e;
    Reaction out;
    if (!rule.range.contains(value)) {
        out.message = std::string(limitMessage);
        text = defaultText;
    } else {
        out.moveFocus = true;
    }
    return out;
}

} // namespace

Reaction leaveRecovery(ScalingPage &page) {
    return leaveWithRange(page.recoveryText, "Edit7", scaling_fields::kRecovery,
                          kDefaultScalingRecoveryText, kRecoveryLimitMessage);
}

Reaction leaveScalingTemperature(ScalingPage &page) {
    Reaction out = leaveWithRange(page.temperatureText, "Edit8", scaling_fields::kTemperature,
                                  kDefaultTemperatureText, kTemperatureLimitMessage);
    // The temperature is copied on only when its text converted and lay in range.
    out.copyTemperature = out.ok() && out.moveFocus;
    return out;
}

// The text on entry is what confirmTargetPh compares the edited target against.
void focusTargetPh(ScalingPage &page) {
    page.targetPhOnEntry = page.targetPhText;
}

Reaction confirmTargetPh(ScalingPage &page) {
    return checkTargetPh(page.targetPhText, page.targetPhOnEntry, page.chemical);
}

Reaction leaveLeakage(ScalingPage &page, Solute ion) {
    std::string &text = ion == Solute::Ca ? page.caLeakageText : page.mgLeakageText;
    // The leakage is checked against the ion's raw Feed concentration, not the adjusted feed.
    const float raw = page.result.stream(kFeed)[ion];
    return checkLeakage(text, ion, raw);
}

void selectChemical(ScalingPage &page, DosingChemical chemical) {
    page.chemical = chemical;
    page.chemicalChosen = chemical;
    page.chemicalText = info(chemical).item;
}

Reaction leaveChemicalList(ScalingPage &page) {
    // A selected item needs no check; only a typed text is matched.
    if (page.chemical)
        return {};
    // Typed text is matched against the items ignoring case. With no match, the item last chosen
    // is brought back and the notice asks for a chemical.
    for (int i = 0; i < kDosingChemicalCount; ++i)
        if (equalsIgnoringCase(page.chemicalText, kDosingChemicals[i].item)) {
            selectChemical(page, static_cast<DosingChemical>(i));
            return {};
        }
    selectChemical(page, page.chemicalChosen);
    return Reaction::notice(std::string(kChooseChemicalMessage));
}

std::vector<std::string> refusedPretreatmentInputs(const ScalingPage &page) {
    // Each field's own rule runs on a copy of its text; its refusals are the notes.
    std::vector<std::string> notes;
    const ScalingStream &feed = page.result.stream(kFeed);
    if (page.option == ScalingOption::AdjustedPh && page.chemical) {
        // The reference is the target the option starts from: the feed pH as the field shows
        // it. Outside 3..10 the rule only warns, and keeps the target.
        std::string copy = page.targetPhText;
        // The reference is the feed pH as the field shows it on choosing the option, not the text
        // on entering the field.
        const Reaction r = checkTargetPh(copy, fmt::fixed3sig2(feed.ph), page.chemical);
        // The operating-range warning is dropped, since that rule keeps the target.
        if (r.message && *r.message != kOperationPhRangeMessage)
            notes.push_back(*r.message);
    }
    if (page.option == ScalingOption::Softening)
        for (const Solute ion : {Solute::Ca, Solute::Mg}) {
            std::string copy = ion == Solute::Ca ? page.caLeakageText : page.mgLeakageText;
            if (const Reaction r = checkLeakage(copy, ion, feed[ion]); r.message)
                notes.push_back(*r.message);
        }
    return notes;
}

void typeChemicalText(ScalingPage &page, std::string_view text) {
    page.chemical = std::nullopt;
    page.chemicalText = text;
}

ScalingHandOver scalingHandOver(const ScalingPage &page) {
    const ScalingResult &r = page.result;
    ScalingHandOver h;
    // Later stages take the adjusted stream as their feed and the Feed stream as the raw water.
    h.feedComposition = r.stream(kAdjusted).concentration;
    h.feedTds = r.stream(kAdjusted).tds;
    h.feedPh = r.stream(kAdjusted).ph;
    h.rawComposition = r.stream(kFeed).concentration;
    h.rawTds = r.stream(kFeed).tds;
    h.rawPh = r.stream(kFeed).ph;
    for (int c = 0; c < 3; ++c)
        h.co2[c] = r.streams[c].co2;
    h.permeateCo2 = page.permeateCo2;
    // A dose is handed over only when the pH was adjusted with a selected chemical, taken from
    // that chemical's slot in `chemicalDose`.
    if (page.option == ScalingOption::AdjustedPh && page.chemical) {
        h.dosedChemical = page.chemical;
        h.dose = r.chemicalDose[static_cast<std::size_t>(*page.chemical)];
    }
    h.chemicalText = page.chemicalText;
    h.softening = page.option == ScalingOption::Softening;
    return h;
}

std::string chemicalDoseCaption(std::string_view chemicalText) {
    return "Chem.Dose(100%" + std::string(chemicalText) + ")";
}

std::string chemicalDoseLine(const ScalingPage &page) {
    // Other options have no dose line and give an empty string.
    if (page.option != ScalingOption::AdjustedPh)
        return {};
    const ScalingHandOver h = scalingHandOver(page);
    return chemicalDoseCaption(h.chemicalText) + ": " + fmt::fixed8(h.dose, 2) + " ppm";
}

} // namespace haldren
