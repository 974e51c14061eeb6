#pragma once

namespace haldren {

/// What `haldren-calc --help` prints, and what follows a refused argument.
inline constexpr const char *kUsage =
    R"(Usage: haldren-calc [--json] [--data DIR] [--cases KEY=V1,V2,...] [--profiles]
                    [--scaling-chart] PROJECT.hdp...
       haldren-calc --optimise [--json] [OPTIMISER OPTIONS] PROJECT.hdp

Computes HALDREN RO project files as the "Calculation" button of the program does: each
project is opened (with the scaling calculation of its saved option), the "Design System"
page is shown (which recomputes the scaling columns) and the design is calculated. The
result tables are printed as aligned text, one project after the other.

Options:
  --json       print one JSON document per project instead of text:
               {"file", "status": "ok" | "abnormal-permeate" | "error", "message",
                "scalingRecovery", "tables": {...}, "passes": [...]}
  --data DIR   read the membrane catalogue and limit files from DIR
               (default: the dat folder beside this program, else that of its
               installation, ../share/haldren/dat from the program's folder)
  --pdf FILE   also write the printed report (the A4 pages of the preview) to FILE as PDF
  --html FILE  also write it as HTML, its page-header picture beside it as NAME-header.png
  --jpeg FILE  also write it as JPEG, one image per page: for FILE = DIR/NAME.jpg the pages
               are DIR/NAME-1.jpg, DIR/NAME-2.jpg, ...
  --csv DIR    also write every result table as a CSV file in DIR, named after its JSON key
               (projectInformation.csv, systemSummary1.csv, ..., warnings1.csv, scaling.csv):
               RFC 4180, UTF-8, CRLF line ends, a warning list one line per row
  --cases KEY=V1,V2,...
               also compute each project at other operating conditions, KEY "temperature"
               (C, as typed into the analysis page: above 0, at most 40) or "fouling" (the
               fouling factor of every pass); given twice, the lists combine, every
               temperature with every fouling factor ("--cases temperature=5,25,35
               --cases fouling=1,0.85": six cases). The cases are computed in parallel and
               printed after the project's tables as a "Case Comparison" table; --json adds
               "cases": [{"temperature", "foulingFactor", "status", "message",
               "feedPressurePsi": [...], "permeateTds", "powerKw", "specificEnergyKwhM3",
               "warnings": [...]}]. A case that cannot be computed shows its message in its row.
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
  --optimise   search single-pass arrays for the one project given instead of computing it:
               1 to 3 stages, 4 to 8 elements per vessel, every model of the catalogue, the
               stage-1 vessels from those that put the mean element permeate flow at the
               model's limit to those at half of it, later stages tapered by 1.2 to 3.
               Arrays certain to break a limit of the limit file are rejected first (the
               prefilter). Every other array is set through the design page's rules on a
               copy of the project and estimated (the same element steps, the feed pressure
               found by secant steps); only those whose estimate, with its margins, could
               still reach the listed ranks are computed as "Calculation" does, so the
               listed ranks are exactly those of computing every array; the others are
               passed over. The arrays are ranked: within every
               limit first, by energy per m3, permeate TDS and element count; then those with
               warnings, fewest first; then those that did not compute. The top ones are also
               computed at the coldest temperature with the lowest fouling factor and at the
               warmest with the highest (5 and 35 C, the design's fouling factor and 0.85 of
               it, or those of --cases). --json prints {"file", "evaluated", "prefiltered",
               "passedOver", "seconds", "candidates": [{"rank", "stages": [{"vessels",
               "elementsPerVessel", "model"}], "status", "message", "feedPressurePsi",
               "permeateTds", "powerKw", "specificEnergyKwhM3", "elements", "warnings",
               "why": [{"limit", "stage", "value", "limitValue", "unit"}], "withinLimits",
               "robust": [{"temperature", "foulingFactor", "withinLimits",
               "feedPressurePsi", "permeateTds", "why"}] or null}]}. With --optimise:
    --top N               list the N best arrays (default 20)
    --all                 compute every array in full, none passed over on its estimate
    --models A,B,...      search these models only
    --stages L-H          stage counts (default 1-3, at most 4)
    --elements L-H        elements per vessel (default 4-8)
    --taper L-H           vessels of a stage over those of the next (default 1.2-3)
    --max-permeate-tds X  arrays above X mg/L go with the warned ones
    --robust N            check the N best at the corners (default 10)
    --rank-worst          rank the checked arrays by their worst corner
    --threads N           compute on N threads (default: one per core)
    --write-best FILE     save the best array as a project file
               A two-pass project is refused (exit status 2).
  --help       show this text
  --version    print the program's version

With several projects, each FILE must either contain "{name}", which stands for the project
file's name without folder and extension (reports/{name}.pdf), or name a folder (an existing
one, or one ending in "/", which is created), where each report is written as NAME.pdf,
NAME.html or NAME.jpg. With one project these forms work too. Existing files are overwritten.
No report is written for a project whose calculation did not end normally. The report needs
no display: without one, the program draws on Qt's offscreen platform.

With several projects, --csv DIR must likewise contain "{name}" or name a folder, in which each
project's files go to a sub-folder NAME; with one project DIR itself holds them. A project's
CSV files are written all or none: when one cannot be written, none is, and the exit status is
4 as for a report.

Exit status: 0 when every project computed; 3 when a calculation ended with the abnormal
permeate message; 2 when a file could not be read or holds invalid input, a project file or a
value of the catalogue or limit files (the message names the file and line); 4 when a report
could not be written. Every project is processed either way; the highest status is returned.
A warning ("PROJECT: warning: FILE, line N: ...", such as a catalogue feed-spacer code without
a factor of its own, computed with the factor 1) goes to standard error and changes no status.
)";

} // namespace haldren
