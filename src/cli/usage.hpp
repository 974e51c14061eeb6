#pragma once

namespace haldren {

/// What `haldren-calc --help` prints, and what follows a refused argument.
inline constexpr const char *kUsage =
    R"usage(Usage: haldren-calc [--json] [--data DIR] [--cases KEY=V1,V2,...] [--profiles]
                    [--scaling-chart] [--costs] [--costs-file FILE] [--cost KEY=VALUE]...
                    [--user-elements FILE] PROJECT.hdp...
       haldren-calc --optimise [--json] [OPTIMISER OPTIONS] PROJECT.hdp
       haldren-calc --fit-element KEY=VALUE,... [--user-elements FILE] [--json]

Computes HALDREN RO project files as the "Calculation" button of the program does: each
project is opened (with the scaling calculation of its saved option), the "Design System"
page is shown (which recomputes the scaling columns) and the design is calculated. The
result tables are printed as aligned text, one project after the other.

Options:
  --json       print one JSON document per project instead of text:
               {"file", "status": "ok" | "abnormal-permeate" | "error", "message",
                "scalingRecovery", "tables": {...}, "passes": [...]}; each pass gives
               "feedPressurePsi" (stage 1's searched pressure) and "systemFeedPressurePsi"
               (the feed pressure the design page and the report show: pass 1's is stage
               1's plus 3 psi, pass 2's is the same as "feedPressurePsi"); the cases and
               the optimiser's arrays below carry both members likewise. "tables" holds
               "scaling" (the scaling page's grid) and "scalingAtDesignRecovery": where
               pass 1's recovery differs from the scaling page's by more than 0.05 points,
               the concentrate at pass 1's recovery ({"recoveryPercent", "rows": [[caption,
               value], ...], "messages": [...]}), else null
  --data DIR   read the membrane catalogue and limit files from DIR
               (default: the dat folder beside this program, else that of its
               installation, ../share/haldren/dat from the program's folder)
  --pdf FILE   also write the printed report (the A4 pages of the preview) to FILE as PDF
  --html FILE  also write it as HTML, its page-header picture beside it as NAME-header.png
  --jpeg FILE  also write it as JPEG, one image per page: for FILE = DIR/NAME.jpg the pages
               are DIR/NAME-1.jpg, DIR/NAME-2.jpg, ...
  --csv DIR    also write every result table as a CSV file in DIR, named after its JSON key
               (projectInformation.csv, systemSummary1.csv, ..., warnings1.csv, scaling.csv,
               scalingAtDesignRecovery.csv where pass 1's recovery is not the scaling page's):
               RFC 4180, UTF-8, CRLF line ends, a warning list one line per row
  --cases KEY=V1,V2,...
               also compute each project at other operating conditions, KEY "temperature"
               (C, as typed into the analysis page: above 0, at most 40) or "fouling" (the
               fouling factor of every pass); given twice, the lists combine, every
               temperature with every fouling factor ("--cases temperature=5,25,35
               --cases fouling=1,0.85": six cases). The cases are computed in parallel and
               printed after the project's tables as a "Case Comparison" table; --json adds
               "cases": [{"temperature", "foulingFactor", "status", "message",
               "feedPressurePsi": [...], "systemFeedPressurePsi": [...], "permeateTds",
               "powerKw", "specificEnergyKwhM3", "specificEnergyWithRecoveryKwhM3",
               "lcowPerM3", "warnings": [...]}], a pressure per pass. The table gives each
               pass a "Feed pressure (system) pass N (psi)" and a "Feed pressure (stage 1)
               pass N (psi)" column. At most 12 values a list; a value its field refuses
               stops the run (exit status 2). A case that cannot be computed shows its
               message in its row.
               With --pdf, --html or --jpeg the report gets a "Case Comparison" page after
               its own pages: the table and each case's warnings.
  --profiles   add "Element Profiles" pages to the --pdf, --html and --jpeg reports: feed
               pressure and net driving pressure, flux against the element permeate-flow
               limit, permeate TDS and the polarisation factor of every element, per pass
  --scaling-chart
               add a "Scaling by Recovery" page to those reports: the concentrate's LSI (or
               Stiff & Davis from 10,000 mg/L) and saturations from 0 to 95 % recovery, with
               and without the pre-treatment, against the limits of the scaling messages.
               Needs individual solutes; in TDS-only mode a message says so and the page is
               left out
  --costs      add what the plant costs: the "Costs and Energy" table after the result
               tables (capital by item, operating cost a year, the levelised cost of water,
               the specific energy with and without energy recovery, the energy floor of the
               feed, CO2 per m3); --json adds "costs": {"inputs": {KEY: {"value", "unit",
               "source"}}, "outputs": {"capitalTotal", "operatingTotalPerYear", "lcowPerM3",
               "specificEnergyKwhM3", "specificEnergyWithoutRecoveryKwhM3",
               "minimumEnergyKwhM3", "singleStageBoundKwhM3", "feedOsmoticPressureBar",
               "co2KgPerM3", "capital": {...}, "operating": {...}, ...}}; --csv adds costs.csv
  --costs-file FILE
               the cost inputs from FILE, a JSON object of KEY: value as the window's Tools >
               Costs saves it (at most 1 MiB)
  --cost KEY=VALUE
               one cost input, applied after --costs-file (repeatable): energyRecovery
               (none, pressure-exchanger, turbine), electricityPrice ($/kWh), interestRate,
               plantLifeYears, utilisation, membranePricePerM2, vesselPrice,
               installationFactor, ... (--json --costs lists every key with its unit and
               source). An unknown key or a value outside its range: exit status 2. Cases
               and optimiser candidates carry "lcowPerM3" computed with these inputs
  --user-elements FILE
               read the user elements (membrane elements of any maker fitted to their
               datasheet, Tools > Membrane Elements in the window) from FILE instead of
               the user's, haldren/user-elements.dat in $XDG_DATA_HOME (default
               ~/.local/share). A project may name them as any model; one naming a model
               that neither the catalogue nor this file holds stops with both files named
               (exit status 2). A design computing with user elements adds a "User
               Elements" table (each one's base model, water factor and salt factor) to
               the text and the report, and --json adds "userElements": [{"name", "base",
               "waterFactor", "saltFactor"}]
  --fit-element KEY=VALUE,...
               fit a datasheet instead of computing projects: the water factor (times the
               water permeability) and the salt factor (times every solute's salt passage)
               on the fits of a catalogue model for which one element at the test point
               gives the datasheet's flow and rejection; the element is added to the user
               elements, or replaces the one of its name. Keys: name (no "," or "=", not a
               catalogue model's), base (a catalogue model), areaFt2, testNaclMgL (mg/L),
               testPressurePsi, testTemperatureC, testRecoveryPercent (of the element),
               flowGpd, rejectionPercent; optional size (4040 or 8040) and spacer (28, 31,
               34, 34-LD), both the base's by default, testPh (7) and maxPressurePsi (the
               base's limit). Prints the factors, the difference that remains and the base
               model's own flow and rejection at the test conditions; --json prints
               {"name", "base", "waterFactor", "saltFactor", "baseFlowGpd",
               "baseRejectionPercent", "residualFlow", "residualRejection"}. A datasheet
               that no factors from 0.2 to 5 can meet, or a value refused: exit status 2,
               the reason on standard error, the file as it was
  --optimise   search single-pass arrays for the one project given instead of computing it:
               1 to 3 stages, 4 to 8 elements per vessel, every 8-inch model of the catalogue
               (4-inch ones too when the permeate is at most 50 gpm), the element count that
               puts the pass's mean flux within 0.8 to 1.1 times the water type's usual
               design flux (gfd: RO permeate 25, well 17, tap 16, surface SDI<3 14, SDI<5 12,
               wastewater MF/UF 12, conventional 10, seawater MF/UF 9, conventional 8), later
               stages tapered by 1.2 to 3. Arrays certain to break a limit of the limit file
               are rejected first (the prefilter); every other one is set through the design
               page's rules on a copy of the project and bounded by an estimate, its own or
               that of an array with as many vessels or more in every stage; those that can
               still reach the listed ranks are computed as "Calculation" does, and each one
               within its limits is checked at the coldest temperature with the lowest fouling
               factor and at the warmest with the highest (5 and 35 C, the design's fouling
               factor and 0.85 of it, or those of --cases). Every array falls in a tier: a, within every
               limit at the design point and both corners; b, corners not computed; c, a corner
               fails; d, a limit broken at the design point; e, abnormal or an error. The list
               is ranked by tier, then by --rank; the listed ranks are exactly those of
               computing every array. Every array outside tier a says why; the warnings every
               array shares (solubility: changed by the pre-treatment or the recovery) are told
               once. When no array ends normally the reason is printed, exit status 2.
               --json prints {"file", "enumerated", "evaluated", "prefiltered", "passedOver",
               "seconds", "rankBy", "designPointOnly", "designFluxGfd", "fluxWindow",
               "corners", "tiers", "sharedWarnings": [{"text", "changedBy"}], "notes",
               "nothingFound", "candidates": [{"rank", "tier", "stages": [{"vessels",
               "elementsPerVessel", "model"}], "status", "message", "feedPressurePsi",
               "systemFeedPressurePsi", "permeateTds", "powerKw", "specificEnergyKwhM3",
               "lcowPerM3", "elements", "meanFluxGfd", "warnings", "why": [{"limit", "stage",
               "value", "limitValue", "unit", "corner"}], "withinLimits", "robust":
               [{"temperature", "foulingFactor", "withinLimits", "status", "message",
               "feedPressurePsi", "systemFeedPressurePsi", "permeateTds", "why"}] or null}]};
               the text lists "Feed pressure (system) (psi)", the pressure the design page
               shows once the array is applied, and "Feed pressure (stage 1) (psi)". With
               --optimise:
    --top N               list the N best arrays (default 20)
    --all                 compute every array in full, none passed over on an estimate
    --models A,B,...      search these models only (4-inch ones and user elements
                          included when named)
    --stages L-H          stage counts (default 1-3, at most 4)
    --elements L-H        elements per vessel (default 4-8)
    --taper L-H           vessels of a stage over those of the next (default 1.2-3)
    --flux-window L-H     the mean flux over the design flux (default 0.8-1.1)
    --design-flux GFD     the design flux instead of the water type's usual one
    --rank KEY            cost (default: the levelised cost of water), energy, tds or
                          elements
    --design-point        rank at the design point only; the corners do not move the ranks
    --robust N            with --design-point: check the N best at the corners (default 10)
    --max-permeate-tds X  arrays above X mg/L rank with those that break a limit
    --threads N           compute on N threads, 1 to 256 (default: one per core)
    --max-arrays N        refuse a search of more than N arrays before it starts
                          (default 5000000; at most 50000000)
    --write-best FILE     save the best array as a project file when it is in tier a
                          (else nothing is written: exit status 5); a FILE without
                          ".hdp" gets it, and standard error names the file written
               A two-pass project is refused (exit status 2).
  --help       show this text
  --version    print the program's version

With several projects, each FILE must either contain "{name}", which stands for the project
file's name without folder and extension (reports/{name}.pdf), or name a folder (an existing
one, or one ending in "/", which is created), where each report is written as NAME.pdf,
NAME.html or NAME.jpg. With one project these forms work too. Existing files are overwritten
and keep their owner and permissions; another user's file is refused unless the program runs
as the superuser. Files of an earlier export of the same name that an export does not replace
(JPEG pages beyond the report's, the pass-2 CSV tables of a two-pass design) are left as they
are and named on standard error as "... are from an earlier export and are not part of this
one"; the exit status stays. No report is written for a project whose calculation did not end
normally. The report needs no display: without one, the program draws on Qt's offscreen
platform.

With several projects, --csv DIR must likewise contain "{name}" or name a folder, in which each
project's files go to a sub-folder NAME; with one project DIR itself holds them. A project's
CSV files are written all or none: when one cannot be written, none is, and the exit status is
4 as for a report.

Exit status: 0 when every project computed; 3 when a calculation ended with the abnormal
permeate message; 2 when a file could not be read or holds invalid input, a project file or a
value of the catalogue, limit or user-elements files (the message names the file and line, or
the file and the system's reason); 4 when a report, a CSV file, the --write-best project or the
user-elements file of --fit-element could not be written (the message names the file and the
system's reason: a name too long, a loop of links, a folder that may not be entered, ...); 5
when --write-best found no array within every limit at the design point and both corners.
Every project is processed either way; the highest status is returned. A warning ("PROJECT:
warning: FILE, line N: ...", such as a catalogue feed-spacer code without a factor of its own,
computed with the factor 1) goes to standard error and changes no status.
)usage";

} // namespace haldren
