// airline_recovery: the checker's evaluation and the audit, in process, for optimisers written in
// Python. The instance is read once; an evaluation reads the solution into values of its own and
// only reads the instance, so evaluations from several threads share nothing they change, and the
// interpreter's lock is released while one runs.

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "audit/RuleCatalogue.h"
#include "output/AuditJson.h"
#include "output/CostReport.h"
#include "run/Evaluation.h"
#include "text/InputError.h"

namespace py = pybind11;
using namespace ZORLAN;

namespace {

struct Report {
    SolutionEvaluationHeld run; // the checker's lines formed and split when asked for

    std::string text() const {
        std::ostringstream out;
        writeCostReport(out, run.costs);
        return out.str();
    }
};

// The ten amounts under the names Report gives them, in the report's order.
const std::pair<const char*, double CostReport::*> kAmounts[] = {
    {"delay", &CostReport::delayCost},
    {"outbound_cancellation", &CostReport::outboundCansellationCost},
    {"inbound_cancellation", &CostReport::inboundCansellationCost},
    {"downgrading", &CostReport::downgradingCost},
    {"cancellation_compensation", &CostReport::operatingCansellationCost},
    {"delay_compensation", &CostReport::operatingDelayCost},
    {"operating_cost_decrease", &CostReport::decreaseOperatingCost},
    {"operating_cost_increase", &CostReport::increaseOperatingCost},
    {"location_penalty", &CostReport::penaltiesCost},
};

py::dict itineraryDict(const ItineraryCost& cost, const CostReport& costs) {
    py::dict entry;
    entry["number"] = cost.itinerary;
    entry["passengers"] = cost.passengers;
    entry["cancelled"] = cost.cancelled;
    entry["delay_minutes"] = cost.delayMinutes;
    entry["delay"] = cost.delay;
    entry["outbound_cancellation"] = cost.outboundCancellation;
    entry["inbound_cancellation"] = cost.inboundCancellation;
    entry["downgrading"] = cost.downgrading;
    entry["cancellation_compensation"] = cost.cancellationCompensation;
    entry["delay_compensation"] = cost.delayCompensation;
    entry["weighted_total"] = weightedTotal(cost, costs); // as the audit's JSON gives it
    return entry;
}

// Rows of words, each row one line of the file: a row is a sequence of words (numbers are written
// as Python writes them) or a whole line as one string.
std::string textOfRows(const py::handle& rows, const char* name) {
    if (py::isinstance<py::str>(rows) || py::isinstance<py::bytes>(rows)) {
        throw py::type_error(std::string(name) + ": rows are a sequence of rows, not one string");
    }
    std::string text;
    std::size_t rowNumber = 0;
    for (const py::handle row : py::iter(rows)) {
        ++rowNumber;
        const auto append = [&](const py::handle& word) {
            const std::string piece = py::str(word);
            // A line break would move every later row to another line than the one messages name.
            if (piece.find('\n') != std::string::npos) {
                throw py::value_error(std::string(name) + ": row " + std::to_string(rowNumber) + " holds a line break");
            }
            text += piece;
        };
        if (py::isinstance<py::str>(row)) {
            append(row);
        } else {
            bool first = true;
            for (const py::handle word : py::iter(row)) {
                if (!py::isinstance<py::str>(word) && !py::isinstance<py::int_>(word) &&
                    !py::isinstance<py::float_>(word)) {
                    throw py::type_error(std::string(name) + ": row " + std::to_string(rowNumber) +
                                         " holds a word that is not a str, int or float");
                }
                if (!first) {
                    text += ' ';
                }
                first = false;
                append(word);
            }
        }
        text += '\n';
    }
    return text;
}

// An evaluation uses about 4 MB of buffers for a moment. The C library's heap gives such memory
// back to the system as soon as it is free, and every page of the next evaluation then faults in
// again (at size 10 about a thousand faults, a third of an evaluation's time). A process that
// evaluates thousands of times keeps 16 MiB of free heap per arena instead; the largest amount it
// ever holds is unchanged. Set once, by the first instance read, not by the import.
void keepFreedHeap() {
#if defined(__GLIBC__) && defined(M_TOP_PAD)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TOP_PAD, 16 << 20); });
#endif
}

class PyInstance {
public:
    explicit PyInstance(std::string directory) : directory(std::move(directory)) {
        keepFreedHeap();
        py::gil_scoped_release unlocked;
        loaded = std::make_shared<const InstanceLoad>(loadInstanceOrThrow(this->directory));
    }

    Report evaluate(const py::object& solutionDirectory, const py::object& rotations,
                    const py::object& itineraries) const {
        Report report;
        if (usesRows(solutionDirectory, rotations, itineraries)) {
            const SolutionText text = solutionText(rotations, itineraries);
            py::gil_scoped_release unlocked;
            report.run = evaluateSolutionHeld(*loaded, text);
        } else {
            const std::string path = solutionDirectory.cast<std::string>();
            py::gil_scoped_release unlocked;
            report.run = evaluateSolutionHeld(*loaded, path);
        }
        return report;
    }

    py::object audit(const py::object& solutionDirectory, const py::object& rotations, const py::object& itineraries,
                     int minConnection, int maxConnection, const std::vector<std::string>& ignore, bool strict) const {
        AuditOptions options;
        options.minConnectionMinutes = minConnection;
        options.maxConnectionMinutes = maxConnection;
        options.ignoredRules = ignore;
        options.strict = strict;
        if (minConnection < 0 || maxConnection < 0 || minConnection > maxConnection) {
            throw py::value_error("min_connection and max_connection must be minutes, the minimum not above the maximum");
        }
        for (const std::string& rule : ignore) {
            if (findRule(rule) == nullptr) {
                throw py::value_error("unknown rule " + rule);
            }
        }
        std::string json;
        {
            const bool rows = usesRows(solutionDirectory, rotations, itineraries);
            const SolutionText text = rows ? solutionText(rotations, itineraries) : SolutionText();
            const std::string path = rows ? std::string() : solutionDirectory.cast<std::string>();
            py::gil_scoped_release unlocked;
            const AuditResult result =
                rows ? auditLoadedSolution(*loaded, text, options) : auditLoadedSolution(*loaded, path, options);
            std::ostringstream out;
            writeAuditJson(out, result, AUDIT_VERSION); // the same document the audit program writes
            json = out.str();
        }
        return py::module_::import("json").attr("loads")(json);
    }

    const std::string directory;

private:
    // A directory, or both row lists.
    static bool usesRows(const py::object& solutionDirectory, const py::object& rotations,
                         const py::object& itineraries) {
        const bool rows = !rotations.is_none() || !itineraries.is_none();
        if (rows == !solutionDirectory.is_none() || rotations.is_none() != itineraries.is_none()) {
            throw py::type_error("give a solution directory, or both rotations= and itineraries=");
        }
        return rows;
    }

    static SolutionText solutionText(const py::object& rotations, const py::object& itineraries) {
        SolutionText text;
        text.rotations = textOfRows(rotations, "rotations");
        text.itineraries = textOfRows(itineraries, "itineraries");
        return text;
    }

    std::shared_ptr<const InstanceLoad> loaded;
};

} // namespace

PYBIND11_MODULE(airline_recovery, m) {
    m.doc() = "The airline disruption-recovery checker and audit, in process: read an instance once, "
              "evaluate many solutions.";
    py::register_exception<InputError>(m, "InputError", PyExc_ValueError);

    py::class_<Report> report(m, "Report", "The checker's nine cost lines and total for one solution.");
    for (const auto& amount : kAmounts) {
        const auto member = amount.second;
        report.def_property_readonly(amount.first, [member](const Report& r) { return r.run.costs.*member; });
    }
    report.def_property_readonly("total", [](const Report& r) { return r.run.costs.total(); })
        .def_property_readonly("alpha", [](const Report& r) { return r.run.costs.Alpha; })
        .def_property_readonly("beta", [](const Report& r) { return r.run.costs.Beta; })
        .def_property_readonly("gamma", [](const Report& r) { return r.run.costs.Gamma; })
        .def_property_readonly("diagnostics", [](const Report& r) { return linesOf(r.run.said.lines()); },
                               "The checker's lines before its report (\"Error ...\", delay traces)")
        .def_property_readonly("warnings", [](const Report& r) { return linesOf(r.run.said.warnings()); },
                               "What the checker writes on standard error")
        .def_property_readonly(
            "unopened",
            [](const Report& r) {
                std::vector<std::string> names;
                for (InputFile file : r.run.unopened) {
                    names.emplace_back(inputFileEntry(file).name.substr(1));
                }
                return names;
            },
            "The input files that could not be opened")
        .def_property_readonly(
            "itineraries",
            [](const Report& r) {
                py::list entries;
                for (const ItineraryCost& cost : r.run.itineraries) {
                    entries.append(itineraryDict(cost, r.run.costs));
                }
                return entries;
            },
            "What each solution itinerary adds to the passenger lines, in file order")
        .def_property_readonly(
            "lines",
            [](const Report& r) {
                std::vector<std::string> lines;
                std::istringstream in(r.text());
                for (std::string line; std::getline(in, line);) {
                    lines.push_back(line);
                }
                return lines;
            },
            "The report's eleven lines as the checker prints them")
        .def("as_dict",
             [](const Report& r) {
                 py::dict amounts;
                 for (const auto& amount : kAmounts) {
                     amounts[amount.first] = r.run.costs.*(amount.second);
                 }
                 amounts["total"] = r.run.costs.total();
                 return amounts;
             },
             "The nine amounts and the total, unrounded")
        .def("__str__", &Report::text)
        .def("__repr__", [](const Report& r) {
            return "<airline_recovery.Report total=" + std::string(py::repr(py::float_(r.run.costs.total()))) + ">";
        });

    py::class_<PyInstance>(m, "Instance", "The nine instance files of a data directory, read once.")
        .def(py::init<std::string>(), py::arg("directory"))
        .def_readonly("directory", &PyInstance::directory)
        .def("evaluate", &PyInstance::evaluate, py::arg("directory") = py::none(), py::kw_only(),
             py::arg("rotations") = py::none(), py::arg("itineraries") = py::none(),
             "The checker's report for the solution files of a directory, or for rows of words as the "
             "files' lines (rotations: sol_rotations.csv, itineraries: sol_itineraries.csv)")
        .def("audit", &PyInstance::audit, py::arg("directory") = py::none(), py::kw_only(),
             py::arg("rotations") = py::none(), py::arg("itineraries") = py::none(), py::arg("min_connection") = 30,
             py::arg("max_connection") = 240, py::arg("ignore") = std::vector<std::string>(),
             py::arg("strict") = false, "The audit's JSON document, as a dict")
        .def("__repr__", [](const PyInstance& instance) {
            return "<airline_recovery.Instance " + std::string(py::repr(py::str(instance.directory))) + ">";
        });
}
