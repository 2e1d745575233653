#include "evaluate/Instance.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "evaluate/InputChecks.h"
#include "price/LocationPenalty.h"
#include "price/OperatingCost.h"
#include "price/InitialTrips.h"
#include "price/PassengerPass.h"
#include "read/ReaderSupport.h"
#include "read/Readers.h"
#include "text/InputError.h"
#include "text/SideTask.h"

namespace ZORLAN {

namespace {

// A file its reader could not open is noted once.
void noteUnopened(std::vector<InputFile>& unopened, InputFile file) {
    if (std::find(unopened.begin(), unopened.end(), file) == unopened.end()) {
        unopened.push_back(file);
    }
}

// A pair the calling thread's lookups have reported already is not said again.
class ExceptPairsReported : public DiagnosticSink {
public:
    ExceptPairsReported(const DistanceLookup& reported, DiagnosticSink& to) : reported(reported), to(to) {}
    void report(const Diagnostic& diagnostic) override {
        if (diagnostic.kind == DiagnosticKind::DistanceTypeNotFound &&
            reported.missingPairs().count(diagnostic.key) != 0) {
            return;
        }
        to.report(diagnostic);
    }

private:
    const DistanceLookup& reported;
    DiagnosticSink& to;
};

} // namespace

namespace {

// The one reading order, a step per reading (sol_rotations.csv is read twice). The order carries
// dependencies: rotations need the flights, the aircraft take the planned rotations and then the
// solution's, the positions look up the aircraft (by model only, so they may be read before the
// solution's assignment).
struct ReadStep {
    InputFile file;
    bool (*read)(Instance& instance, const InputSource& source, DiagnosticSink& sink, RecordLines* lines);
    // For a file whose records the score needs: whether it gave none (said when it opened).
    bool (*noRecord)(const Instance& instance) = nullptr;
};

template <class Collection>
std::vector<int>* linesOf(RecordLines* lines, Collection RecordLines::*collection) {
    return lines != nullptr ? &(lines->*collection) : nullptr;
}

const ReadStep kReadingOrder[] = {
    {InputFile::Flights,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readFlights(source.path, sink, in.flights, linesOf(lines, &RecordLines::flights));
     },
     [](const Instance& in) { return in.flights.empty(); }},
    {InputFile::Airports, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                             RecordLines*) { return readAirports(source.path, sink, in.airports); }},
    {InputFile::Distances, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                              RecordLines*) { return readDistances(source.path, sink, in.distances); }},
    {InputFile::Itineraries,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readItineraries(source, sink, in.initialItineraries, linesOf(lines, &RecordLines::initialItineraries));
     },
     [](const Instance& in) { return in.initialItineraries.empty(); }},
    {InputFile::SolutionItineraries,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readItineraries(source, sink, in.solutionItineraries,
                                linesOf(lines, &RecordLines::solutionItineraries));
     },
     [](const Instance& in) { return in.solutionItineraries.empty(); }},
    {InputFile::Rotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readPlannedRotations(source.path, sink, in.initialRotations, in.flights,
                                     linesOf(lines, &RecordLines::initialRotations));
     },
     [](const Instance& in) { return in.initialRotations.empty(); }},
    {InputFile::Aircraft,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readAircraft(source.path, sink, in.aircraftList, in.initialRotations, linesOf(lines, &RecordLines::aircraft));
     },
     [](const Instance& in) { return in.aircraftList.empty(); }},
    {InputFile::SolutionRotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readSolutionRotations(source, sink, in.solutionRotations,
                                      linesOf(lines, &RecordLines::solutionRotations));
     },
     [](const Instance& in) { return in.solutionRotations.empty(); }},
    {InputFile::SolutionRotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return assignSolutionRowsOrRead(source, sink, in.solutionRotations, in.aircraftList, in.cancelledRotations,
                                         linesOf(lines, &RecordLines::cancelledRotations));
     }},
    {InputFile::AltFlights,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readAltFlights(source.path, sink, in.altFlights, linesOf(lines, &RecordLines::altFlights));
     }},
    {InputFile::Positions,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines*) {
         return readAircraftPositions(source.path, sink, in.aircraftPositions, in.aircraftList);
     }},
    {InputFile::Config, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                           RecordLines*) { return readCostConfig(source.path, sink, in.config); }},
};
constexpr std::size_t kStepCount = sizeof kReadingOrder / sizeof kReadingOrder[0];
constexpr std::size_t kFirstItineraryStep = 3; // itineraries.csv, then sol_itineraries.csv
constexpr std::size_t kAfterItinerarySteps = 5;
constexpr std::size_t kAfterRotationsStep = 6; // the last step that reads the flights is rotations.csv's
constexpr std::size_t kAssignmentStep = 8;

bool ofSolution(std::size_t step) { return inputFileEntry(kReadingOrder[step].file).solution; }

// The first step that reads `file`.
std::size_t firstStepOf(InputFile file) {
    std::size_t step = 0;
    while (step < kStepCount && kReadingOrder[step].file != file) {
        ++step;
    }
    return step;
}

RecordLines* recordLinesOf(Instance& instance, const LoadOptions& options) {
    return options.recordLines ? &instance.lines : nullptr;
}

// The solution files' texts where they are not read from the location's paths: given by a
// program, or loaded once by the caller.
struct SolutionSources {
    std::optional<InputSource> itineraries;
    std::optional<InputSource> rotations;
};

// Where a step finds its file: the path the location forms, or the solution's text when given.
InputSource sourceOf(const Instance& instance, std::size_t step, const SolutionSources* given) {
    const InputFile file = kReadingOrder[step].file;
    if (given != nullptr && file == InputFile::SolutionItineraries && given->itineraries) {
        return *given->itineraries;
    }
    if (given != nullptr && file == InputFile::SolutionRotations && given->rotations) {
        return *given->rotations;
    }
    return InputSource(instance.location.pathOf(file));
}

// The second reading of sol_rotations.csv, the aircraft assignment, which follows its line-wise one.
bool isAssignmentStep(std::size_t step) {
    return step > 0 && kReadingOrder[step].file == InputFile::SolutionRotations &&
           kReadingOrder[step - 1].file == InputFile::SolutionRotations;
}

// Reads the steps [from, to) in order; each step whose file cannot be opened notes it. With
// `lastRotationOnly`, the assignment keeps each aircraft's last rotation only.
void readSteps(Instance& instance, std::size_t from, std::size_t to, DiagnosticSink& sink,
               std::vector<InputFile>& unopened, RecordLines* lines, const SolutionSources* given = nullptr,
               bool lastRotationOnly = false) {
    for (std::size_t step = from; step < to; ++step) {
        const ReadStep& read = kReadingOrder[step];
        const InputSource source = sourceOf(instance, step, given);
        const bool opened = lastRotationOnly && isAssignmentStep(step)
                                ? assignSolutionRowsOrRead(source, sink, instance.solutionRotations,
                                                           instance.aircraftList, instance.cancelledRotations,
                                                           linesOf(lines, &RecordLines::cancelledRotations), true)
                                : read.read(instance, source, sink, lines);
        if (!opened) {
            noteUnopened(unopened, read.file);
        } else if (read.noRecord != nullptr && read.noRecord(instance)) {
            warnNoRecord(sink, source.path, read.file);
        }
    }
}

// itineraries.csv as its step reads it, but into the compact form the pricing reads.
void readInitialTrips(const Instance& instance, InitialTrips& trips, DiagnosticSink& sink,
                      std::vector<InputFile>& unopened, RecordLines* lines) {
    const InputSource source = sourceOf(instance, kFirstItineraryStep, nullptr);
    InputText contents;
    if (!openInput(source, sink, contents)) {
        noteUnopened(unopened, InputFile::Itineraries);
        return;
    }
    const std::string_view text = contents;
    const std::size_t lineCount = countLineFeeds(text) + 1; // nearly every line an itinerary of a segment or more
    trips.reserve(lineCount, lineCount);
    std::vector<int>* const tripLines = linesOf(lines, &RecordLines::initialItineraries);
    // The text read is given back as the reading passes: sol_itineraries.csv's may be loaded meanwhile.
    readItineraryLines(
        text, 0, text.size(), 0, source.path, sink,
        [&trips, tripLines](Itinerary&& itinerary, int line) {
            trips.add(itinerary);
            noteLine(tripLines, line);
        },
        [&contents](std::size_t offset) { contents.forget(0, offset); });
    if (trips.empty()) {
        warnNoRecord(sink, source.path, InputFile::Itineraries);
    }
}

// The far dates of the compact itineraries, as the tally of kept ones would count them.
std::unique_ptr<FarDates> farDatesOfTrips(const Instance& instance, const InitialTrips& trips) {
    std::unique_ptr<FarDates> dates = farDatesOf(instance, {});
    if (dates) {
        const std::vector<int>& lines = instance.lines.initialItineraries;
        for (std::size_t trip = 0; trip < trips.size(); ++trip) {
            const int line = trip < lines.size() ? lines[trip] : 0;
            for (const InitialTrips::Leg* leg = trips.legsBegin(trip); leg != trips.legsEnd(trip); ++leg) {
                dates->check(leg->date, line);
            }
        }
    }
    return dates;
}

// The far dates of the kept booked itineraries, as the tally of the warning counts them.
std::unique_ptr<FarDates> farDatesOfItineraries(const Instance& instance) {
    std::unique_ptr<FarDates> dates = farDatesOf(instance, {});
    if (dates) {
        const std::vector<int>& lines = instance.lines.initialItineraries;
        for (std::size_t index = 0; index < instance.initialItineraries.size(); ++index) {
            const int line = index < lines.size() ? lines[index] : 0;
            for (const Segment& segment : instance.initialItineraries[index].getItinerarySegmentList()) {
                dates->check(segment.getSegmentDate(), line);
            }
        }
    }
    return dates;
}

// Reads one step and keeps what it said; false when a run-ending error ended it.
bool holdStep(Instance& instance, std::size_t step, HeldReading& held, RecordLines* lines,
              const SolutionSources* given = nullptr) {
    CollectingDiagnosticSink said;
    std::vector<InputFile> unopened;
    try {
        readSteps(instance, step, step + 1, said, unopened, lines, given);
    } catch (...) {
        held.error = std::current_exception();
    }
    held.said = std::move(said.records);
    held.opened = unopened.empty();
    return !held.error;
}

} // namespace

// The one-directory load, all eleven files in one pass.
//
// The two itinerary files depend on nothing and are most of the text, so they are read on a second
// core beside the others. Everything a run says comes out exactly as in the one-thread order: the
// files after the itineraries speak through a held-back sink, and the first run-ending error in
// reading order is the one thrown.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink, const LoadOptions& options) {
    Instance instance;
    instance.location = location;
    RecordLines* const lines = recordLinesOf(instance, options);
    using Stretch = SideTask<std::vector<InputFile>>; // its value: the files it could not open
    Stretch itineraries([&instance, lines](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readSteps(instance, kFirstItineraryStep, kAfterItinerarySteps, heldSink, unopened, lines);
        return unopened;
    });
    readSteps(instance, 0, kFirstItineraryStep, sink, instance.unopened, lines);
    Stretch rest(Stretch::Where::Here, [&instance, lines, &options](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readSteps(instance, kAfterItinerarySteps, kStepCount, heldSink, unopened, lines, nullptr,
                  options.lastRotationOnly);
        return unopened;
    });
    for (Stretch* stretch : {&itineraries, &rest}) {
        for (InputFile file : stretch->join(sink)) {
            noteUnopened(instance.unopened, file);
        }
    }
    // Needs the window, read last, and every file's dates.
    warnDatesFarFromWindow(sink, instance, instance.unopened);
    return instance;
}

// The instance's steps, itineraries.csv on a second core beside the others; each step's words are
// kept apart, to be interleaved with a solution's in reading order. Reading stops at the first
// run-ending error in that order: a later step is dropped, as the one-pass load never reaches it.
InstanceLoad loadInstance(const std::string& instanceDirectory, const LoadOptions& options) {
    InstanceLoad loaded;
    loaded.options = options;
    loaded.readings.resize(kStepCount);
    Instance& instance = loaded.instance;
    instance.location = InputLocation{instanceDirectory, std::string()};
    RecordLines* const lines = recordLinesOf(instance, options);
    SideTask<HeldReading> itineraries([&instance, lines](DiagnosticSink&) {
        HeldReading held;
        holdStep(instance, kFirstItineraryStep, held, lines);
        return held;
    });
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (step != kFirstItineraryStep && !ofSolution(step) &&
            !holdStep(instance, step, loaded.readings[step], lines)) {
            break;
        }
    }
    CollectingDiagnosticSink unused; // the step keeps what it says in its reading
    loaded.readings[kFirstItineraryStep] = itineraries.join(unused);
    loaded.stoppedAt = kStepCount;
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (loaded.readings[step].error) {
            loaded.stoppedAt = step;
            break;
        }
    }
    for (std::size_t step = loaded.stoppedAt + 1; step < kStepCount; ++step) {
        loaded.readings[step] = HeldReading(); // read beside a step that ended the load: never reached
    }
    for (std::size_t step = 0; step < kStepCount && step <= loaded.stoppedAt; ++step) {
        if (!ofSolution(step) && !loaded.readings[step].opened) {
            noteUnopened(instance.unopened, kReadingOrder[step].file);
        }
    }
    if (!loaded.failed()) {
        loaded.initialItineraryDates = farDatesOfItineraries(instance);
    }
    return loaded;
}

namespace {

// The whole of a regular file: on the heap, whose pages later evaluations reuse, or from 16 MiB up
// in pages mapped for it, so that a file larger than the memory allowed fails here as the readers'
// own loading fails and no allocator ends the process first. When it cannot be had so, the reading
// opens the file itself and says why, as it always has.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes() { release(); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::string_view view() const { return mapped ? std::string_view(data, size) : std::string_view(heap); }

    bool load(const std::string& path) {
        release();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        struct stat status;
        bool whole = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        constexpr off_t kMappedFrom = off_t(16) << 20;
        if (whole && status.st_size < kMappedFrom) {
            whole = loadOnHeap(fd, static_cast<std::size_t>(status.st_size));
            ::close(fd);
            return whole;
        }
        whole = whole && map(status.st_size);
        mapped = whole;
        while (whole) {
            if (size == capacity && !grow()) {
                whole = false;
                break;
            }
            const ssize_t count = ::read(fd, data + size, capacity - size);
            if (count > 0) {
                size += static_cast<std::size_t>(count);
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                whole = false;
            }
        }
        ::close(fd);
        if (!whole) {
            release();
        }
        return whole;
    }

private:
    bool loadOnHeap(int fd, std::size_t fileSize) {
        try {
            // A byte more than the file, so that one read sees its end.
            heap.resize(fileSize + 1);
            std::size_t read = 0;
            for (;;) {
                if (read == heap.size()) {
                    heap.resize(heap.size() * 2);
                }
                const ssize_t count = ::read(fd, &heap[read], heap.size() - read);
                if (count > 0) {
                    read += static_cast<std::size_t>(count);
                } else if (count == 0) {
                    break;
                } else if (errno != EINTR) {
                    heap.clear();
                    return false;
                }
            }
            heap.resize(read);
            return true;
        } catch (const std::bad_alloc&) {
            heap.clear();
            return false;
        }
    }
    // Room for the file and a byte more, so that one read sees its end.
    bool map(off_t fileSize) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t expected = fileSize > 0 ? static_cast<std::size_t>(fileSize) + 1 : page;
        const std::size_t length = (expected + page - 1) / page * page;
        void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return false;
        }
        data = static_cast<char*>(memory);
        capacity = length;
        return true;
    }
    bool grow() {
        void* memory = ::mremap(data, capacity, capacity * 2, MREMAP_MAYMOVE);
        if (memory == MAP_FAILED) {
            return false;
        }
        data = static_cast<char*>(memory);
        capacity *= 2;
        return true;
    }
    void release() {
        if (data != nullptr) {
            ::munmap(data, capacity);
        }
        data = nullptr;
        size = 0;
        capacity = 0;
        mapped = false;
        heap.clear();
    }

    std::string heap;
    bool mapped = false;
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Where one solution's two files are read from: the texts a program gave, or each file's bytes
// loaded once by the thread that reads it. sol_rotations.csv is read twice (its rotations, then the
// aircraft's assignment), both readings from the one load. The readings drop a byte-order mark
// from the bytes as from the file.
class SolutionFiles {
public:
    SolutionFiles(const Instance& instance, const SolutionText* given) : instance(instance), given(given) {}
    SolutionFiles(const SolutionFiles&) = delete;
    SolutionFiles& operator=(const SolutionFiles&) = delete;

    // Each file is loaded by one thread, once.
    InputSource load(InputFile file) {
        const bool itineraries = file == InputFile::SolutionItineraries;
        if (given != nullptr) {
            return itineraries ? InputSource(SolutionText::kItinerariesName, given->itineraries)
                               : InputSource(SolutionText::kRotationsName, given->rotations);
        }
        const std::string path = instance.location.pathOf(file);
        FileBytes& bytes = itineraries ? itinerariesBytes : rotationsBytes;
        return bytes.load(path) ? InputSource(path, bytes.view()) : InputSource(path);
    }

private:
    const Instance& instance;
    const SolutionText* given;
    FileBytes itinerariesBytes;
    FileBytes rotationsBytes;
};

// The assignment taken from the rows the line-wise reading has just given, when its text is loaded
// and of the form that allows it; false when the step must read the text itself. Either way says
// nothing: the reading has said what there is to say of the text.
bool assignedFromRows(Instance& instance, const SolutionSources& sources, RecordLines* lines) {
    if (!sources.rotations || !sources.rotations->given) {
        return false;
    }
    InputText text;
    loadInput(*sources.rotations, text); // a view, its byte-order mark dropped as the readings drop it
    return assignSolutionRowsAsRead(text.view(), instance.solutionRotations, instance.aircraftList,
                                    instance.cancelledRotations,
                                    lines != nullptr ? &lines->cancelledRotations : nullptr);
}

// The solution's steps onto `instance` (a copy of the loaded one, or the loaded one moved in),
// sol_itineraries.csv on a second core beside sol_rotations.csv, then everything said handed on in
// reading order, the instance's words and the solution's interleaved.
void readSolutionOnto(Instance& instance, const InstanceLoad& loaded, const std::string& solutionDirectory,
                      const SolutionText* given, DiagnosticSink& sink) {
    instance.location.solutionDirectory = solutionDirectory;
    instance.unopened.clear();
    RecordLines* const lines = recordLinesOf(instance, loaded.options);
    std::vector<HeldReading> solution(kStepCount);
    const auto reached = [&loaded](std::size_t step) { return step < loaded.stoppedAt; };
    const std::size_t itinerariesStep = kAfterItinerarySteps - 1;
    SolutionFiles files(instance, given);
    SideTask<HeldReading> itineraries([&instance, &reached, &files, itinerariesStep, lines](DiagnosticSink&) {
        HeldReading held;
        if (reached(itinerariesStep)) {
            SolutionSources sources;
            sources.itineraries = files.load(InputFile::SolutionItineraries);
            holdStep(instance, itinerariesStep, held, lines, &sources);
        }
        return held;
    });
    SolutionSources sources;
    if (reached(firstStepOf(InputFile::SolutionRotations))) {
        sources.rotations = files.load(InputFile::SolutionRotations);
    }
    for (std::size_t step = kAfterItinerarySteps; step < kStepCount && reached(step); ++step) {
        if (!ofSolution(step)) {
            continue;
        }
        if (isAssignmentStep(step) && solution[step - 1].opened && assignedFromRows(instance, sources, lines)) {
            continue;
        }
        if (!holdStep(instance, step, solution[step], lines, &sources)) {
            break;
        }
    }
    solution[itinerariesStep] = itineraries.join(sink); // the step keeps what it says in its reading
    for (std::size_t step = 0; step < kStepCount && step <= loaded.stoppedAt; ++step) {
        const HeldReading& reading = ofSolution(step) ? solution[step] : loaded.readings[step];
        for (const Diagnostic& diagnostic : reading.said) {
            sink.report(diagnostic);
        }
        if (!reading.opened) {
            noteUnopened(instance.unopened, kReadingOrder[step].file);
        }
        if (reading.error) {
            std::rethrow_exception(reading.error);
        }
    }
    warnDatesFarFromWindow(sink, instance, instance.unopened);
}

} // namespace

Instance loadSolution(const InstanceLoad& loaded, const std::string& solutionDirectory, DiagnosticSink& sink) {
    Instance instance = loaded.instance;
    readSolutionOnto(instance, loaded, solutionDirectory, nullptr, sink);
    return instance;
}

Instance loadSolution(InstanceLoad&& loaded, const std::string& solutionDirectory, DiagnosticSink& sink) {
    Instance instance = std::move(loaded.instance);
    readSolutionOnto(instance, loaded, solutionDirectory, nullptr, sink);
    return instance;
}

Instance loadSolution(const InstanceLoad& loaded, const SolutionText& solution, DiagnosticSink& sink) {
    Instance instance = loaded.instance;
    readSolutionOnto(instance, loaded, std::string(), &solution, sink);
    return instance;
}

// Below this many solution itineraries the passenger pass stays on one thread: the second stretch
// would save under a millisecond, less than its ledger and held-back diagnostics cost.
constexpr std::size_t kSplitPassengerPassFrom = 5000;
// The share of the solution itineraries the calling thread books. It also builds the indexes
// first and passes the later stretch's diagnostics to the program's sink; the side task prices the
// operating cost and the location penalty after its stretch. Timed at size 100 (indexes about 8 ms,
// the operating cost and the penalty about 30 ms, the whole pass about 170 ms), halves let both
// threads finish together within the noise; a third thread for the operating cost was slower on
// two cores.
constexpr double kCallingThreadShare = 0.5;
// The same for the solution itineraries priced as they are read: the operating cost and the
// location penalty (about a fifth of a stretch at size 100) go to whichever thread is done with its
// stretch first, which evens out what the machine's load does to either.
constexpr double kCallingThreadStreamShare = 0.5;

namespace {

// The lines the passenger pass leaves alone: the operating cost, then the location penalty.
// With `scheduledNumbers`, the flights are known by those numbers alone.
CostReport bookOperational(const Instance& instance, DiagnosticSink& said, std::vector<FlightCost>* perFlight,
                           std::vector<AirportPenalty>* perAirport, const std::vector<int>* scheduledNumbers = nullptr) {
    CostReport operational;
    if (scheduledNumbers != nullptr) {
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, *scheduledNumbers, said, operational,
                          perFlight);
    } else {
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, instance.flights, said, operational,
                          perFlight);
    }
    bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                          operational, perAirport);
    return operational;
}

void completeReport(CostReport& report, const CostReport& operational, const CostConfig& config) {
    report.decreaseOperatingCost = operational.decreaseOperatingCost;
    report.increaseOperatingCost = operational.increaseOperatingCost;
    report.penaltiesCost = operational.penaltiesCost;
    report.Alpha = config.Alpha;
    report.Beta = config.Beta;
    report.Gamma = config.Gamma;
}

std::size_t usualSplit(const Instance& instance) {
    const std::size_t count = instance.solutionItineraries.size();
    return count < kSplitPassengerPassFrom ? count : static_cast<std::size_t>(count * kCallingThreadShare);
}

} // namespace

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary) {
    return evaluateCosts(instance, sink, perItinerary, usualSplit(instance));
}

namespace {

// Each solution itinerary's share: in a list of values, or kept compactly as it is priced.
void prepareShares(std::vector<ItineraryCost>& shares, std::size_t count) { shares.assign(count, ItineraryCost()); }
void prepareShares(ItineraryShares& shares, std::size_t count) {
    shares = ItineraryShares();
    shares.reserve(count);
}

void bookShares(PassengerPass& pass, const std::vector<Itinerary>& solutions, std::size_t begin, std::size_t end,
                std::vector<ItineraryCost>* shares) {
    pass.bookRange(solutions, begin, end, shares);
}

// As bookRange books them, each share kept compactly once priced.
void bookShares(PassengerPass& pass, const std::vector<Itinerary>& solutions, std::size_t begin, std::size_t end,
                ItineraryShares* shares) {
    if (shares == nullptr) {
        pass.bookRange(solutions, begin, end, nullptr);
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        ItineraryCost share;
        share.itinerary = solutions[i].getItineraryNumber();
        share.passengers = solutions[i].getItinerarySize();
        pass.book(solutions[i], &share);
        shares->push_back(share);
    }
}

// Where the side's part of a split pass puts its shares: the list, each at its place; compact ones
// apart, appended to the calling thread's when both are done.
std::vector<ItineraryCost>* sideShares(std::vector<ItineraryCost>* shares, ItineraryShares&) { return shares; }
ItineraryShares* sideShares(ItineraryShares* shares, ItineraryShares& apart) {
    return shares != nullptr ? &apart : nullptr;
}
void joinShares(std::vector<ItineraryCost>*, const ItineraryShares&) {}
void joinShares(ItineraryShares* shares, const ItineraryShares& apart) {
    if (shares != nullptr) {
        shares->append(apart);
    }
}

// The passenger pass, then the flight operating cost, then the location penalty, as one thread
// would run them and say what they have to say.
//
// The passenger pass is split: the calling thread books the solution itineraries before `split`,
// a side task those from `split` on, then the operating cost and the location penalty, which
// share nothing with the passenger pass but the instance. The side task's passenger amounts go to
// a ledger, added to the totals after the calling thread's own, in booking order; what it says is
// handed on after the calling thread's part. Its lookups report a missing distance pair at its
// first question, as the calling thread's do: a pair the calling thread has reported already is
// dropped at hand-on, where one thread would have stayed silent.
template <class Shares>
CostReport evaluateCostsInto(const Instance& instance, DiagnosticSink& sink, Shares* perItinerary, std::size_t split,
                             std::vector<FlightCost>* perFlight, std::vector<AirportPenalty>* perAirport) {
    const std::vector<Itinerary>& solutions = instance.solutionItineraries;
    split = std::min(split, solutions.size());
    if (perItinerary != nullptr) {
        prepareShares(*perItinerary, solutions.size());
    }

    CostReport report;
    const DistanceIndex distanceIndex(instance.distances);
    DistanceLookup distances(instance.distances, distanceIndex, sink);
    PassengerPass passengers(instance.initialItineraries, instance.solutionRotations, instance.initialRotations,
                             instance.config, distances, sink, report);
    const bool splitPass = split < solutions.size();
    if (splitPass) {
        passengers.shareIndexes();
    }
    struct SideShare {
        PassengerAmounts later; // a ledger
        CostReport operational;
        ItineraryShares apart; // compact shares of the side's itineraries
    };
    SideTask<SideShare> side([&instance, &solutions, &passengers, &distanceIndex, split, splitPass,
                              perItinerary, perFlight, perAirport](DiagnosticSink& said) {
        SideShare share;
        if (splitPass) {
            DistanceLookup laterDistances(instance.distances, distanceIndex, said);
            PassengerPass later(passengers, laterDistances, said);
            bookShares(later, solutions, split, solutions.size(), sideShares(perItinerary, share.apart));
            share.later = later.takeLedger();
        }
        share.operational = bookOperational(instance, said, perFlight, perAirport);
        return share;
    });

    bookShares(passengers, solutions, 0, split, perItinerary);
    ExceptPairsReported sideSaid(distances, sink); // of the side's rules, only the passenger pass asks distances
    const SideShare share = side.join(sideSaid);
    joinShares(perItinerary, share.apart);
    share.later.addLedgerTo(report);
    completeReport(report, share.operational, instance.config);
    return report;
}

} // namespace

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, CostShares& shares) {
    return evaluateCostsInto(instance, sink, &shares.itineraries, usualSplit(instance), &shares.flights,
                             &shares.airports);
}

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary,
                         std::size_t split, std::vector<FlightCost>* perFlight,
                         std::vector<AirportPenalty>* perAirport) {
    return evaluateCostsInto(instance, sink, perItinerary, split, perFlight, perAirport);
}

namespace {

// What the passenger pass says, held until the reading is over, as bytes: a delay trace in 27, a
// lookup that failed in its key and two more. Past a budget the log gives up (`overflowed`): a
// solution whose traces outgrow it is priced again once read, saying each thing as it comes.
class HeldPricing : public DiagnosticSink {
public:
    explicit HeldPricing(std::size_t budget = 0) : budget(budget) {}

    void report(const Diagnostic& diagnostic) override {
        if (overflowed) {
            return;
        }
        const DelayTraceValues& trace = diagnostic.trace;
        if (diagnostic.kind == DiagnosticKind::DelayTrace && trace.costKey.size() == 2) {
            put(kTrace);
            putValue(trace.itinerary);
            putValue(trace.passengers);
            putValue(trace.delayMinutes);
            putValue(trace.coefficient);
            putBytes(trace.costKey.data(), 2);
        } else if (keyAlone(diagnostic)) {
            put(kKeyAlone);
            put(static_cast<unsigned char>(diagnostic.kind));
            put(static_cast<unsigned char>(diagnostic.key.size()));
            putBytes(diagnostic.key.data(), diagnostic.key.size());
        } else {
            put(kWhole);
            putValue(static_cast<std::uint32_t>(others.size()));
            others.push_back(diagnostic);
            held += sizeof(Diagnostic);
        }
        if (held > budget) {
            overflowed = true;
            chunks = std::vector<std::string>();
            others = std::vector<Diagnostic>();
        }
    }

    void replay(DiagnosticSink& to) const {
        Reader in{chunks};
        Diagnostic trace;
        trace.kind = DiagnosticKind::DelayTrace;
        trace.trace.costKey.assign(2, ' ');
        Diagnostic keyed;
        for (unsigned char form; in.next(&form, 1);) {
            if (form == kTrace) {
                in.next(&trace.trace.itinerary, sizeof trace.trace.itinerary);
                in.next(&trace.trace.passengers, sizeof trace.trace.passengers);
                in.next(&trace.trace.delayMinutes, sizeof trace.trace.delayMinutes);
                in.next(&trace.trace.coefficient, sizeof trace.trace.coefficient);
                in.next(&trace.trace.costKey[0], 2);
                to.report(trace);
            } else if (form == kKeyAlone) {
                unsigned char kind = 0;
                unsigned char size = 0;
                in.next(&kind, 1);
                in.next(&size, 1);
                keyed.kind = static_cast<DiagnosticKind>(kind);
                keyed.key.resize(size);
                in.next(&keyed.key[0], size);
                to.report(keyed);
            } else {
                std::uint32_t index = 0;
                in.next(&index, sizeof index);
                to.report(others[index]);
            }
        }
    }

    bool overflowed = false;

private:
    static constexpr unsigned char kTrace = 0;
    static constexpr unsigned char kKeyAlone = 1;
    static constexpr unsigned char kWhole = 2;
    static constexpr std::size_t kChunk = std::size_t(1) << 20; // never copied as it grows

    // A diagnostic of nothing but its kind and a short key.
    static bool keyAlone(const Diagnostic& d) {
        const DelayTraceValues& t = d.trace;
        return d.file.empty() && d.line == 0 && d.key.size() < 256 && d.text.empty() && d.detail.empty() &&
               d.count == 0 && t.itinerary == 0 && t.passengers == 0 && t.costKey.empty() && t.delayMinutes == 0 &&
               t.coefficient == 0.0 && static_cast<int>(d.kind) >= 0 && static_cast<int>(d.kind) < 256;
    }

    void put(unsigned char byte) { putBytes(&byte, 1); }
    template <class Value>
    void putValue(const Value& value) {
        putBytes(&value, sizeof value);
    }
    void putBytes(const void* bytes, std::size_t size) {
        if (chunks.empty() || chunks.back().size() + size > kChunk) {
            chunks.emplace_back();
            chunks.back().reserve(kChunk);
            held += kChunk;
        }
        chunks.back().append(static_cast<const char*>(bytes), size);
    }

    struct Reader {
        const std::vector<std::string>& chunks;
        std::size_t chunk = 0;
        std::size_t at = 0;
        bool next(void* into, std::size_t size) {
            while (chunk < chunks.size() && at == chunks[chunk].size()) {
                ++chunk;
                at = 0;
            }
            if (chunk == chunks.size()) {
                return false;
            }
            if (size != 0) {
                std::memcpy(into, chunks[chunk].data() + at, size); // a value never spans two chunks
            }
            at += size;
            return true;
        }
    };

    std::vector<std::string> chunks;
    std::vector<Diagnostic> others;
    std::size_t budget;
    std::size_t held = 0;
};

// One stretch of sol_itineraries.csv, read and priced.
struct StreamedStretch {
    explicit StreamedStretch(std::size_t holdAtMost = 0) : pricing(holdAtMost) {}
    bool markerMet = false;
    std::size_t records = 0;
    std::exception_ptr error; // the run-ending input error that ended the stretch
    HeldPricing pricing;
    std::unique_ptr<FarDates> dates;
    bool forgot = false; // some of the stretch's text given back as it was read
};

// Reads the lines of `text` that begin in [from, to), the first after `linesBefore` lines, booking
// each itinerary on `pass` and tallying its dates; reading words go to `reading`. The text read is
// given back to the system as the reading passes (`contents` holds it). With `shares`, each
// itinerary's share is appended.
void readAndBook(InputText& contents, std::size_t from, std::size_t to, int linesBefore, const std::string& path,
                 DiagnosticSink& reading, PassengerPass& pass, StreamedStretch& stretch, bool recordLines,
                 std::vector<ItineraryCost>* shares = nullptr) {
    const std::string_view text = contents.view();
    const ReadingPassed forget = [&contents, &stretch, from](std::size_t offset) {
        stretch.forgot = contents.forget(from, offset) || stretch.forgot;
    };
    try {
        stretch.markerMet = !readItineraryLines(text, from, to, linesBefore, path, reading,
                                                [&](Itinerary&& itinerary, int line) {
                                                    ++stretch.records;
                                                    if (stretch.dates) {
                                                        for (const Segment& segment : itinerary.getItinerarySegmentList()) {
                                                            stretch.dates->check(segment.getSegmentDate(),
                                                                                 recordLines ? line : 0);
                                                        }
                                                    }
                                                    if (stretch.pricing.overflowed) {
                                                        return;
                                                    }
                                                    if (shares == nullptr) {
                                                        pass.book(itinerary);
                                                        return;
                                                    }
                                                    ItineraryCost& share = shares->emplace_back();
                                                    share.itinerary = itinerary.getItineraryNumber();
                                                    share.passengers = itinerary.getItinerarySize();
                                                    pass.book(itinerary, &share);
                                                },
                                                forget);
    } catch (...) {
        stretch.error = std::current_exception();
    }
}

// The later stretch joined to the first, unless the first ended the reading at the marker (or
// there is none): what reading it said, then its error or its records and far dates. Whether it
// counts.
bool joinLaterStretch(StreamedStretch& first, const StreamedStretch& later, const CollectingDiagnosticSink& reading,
                      bool splitPass, DiagnosticSink& sink) {
    if (first.markerMet || !splitPass) {
        return false;
    }
    for (const Diagnostic& diagnostic : reading.records) {
        sink.report(diagnostic);
    }
    if (later.error) {
        std::rethrow_exception(later.error);
    }
    first.records += later.records;
    if (first.dates && later.dates) {
        first.dates->append(*later.dates);
    }
    return true;
}

// The start of the line holding byte `at` (at the end: the text's end).
std::size_t lineStartAtOrAfter(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) {
        return std::min(at, text.size());
    }
    const std::size_t feed = text.find('\n', at - 1);
    return feed == std::string_view::npos ? text.size() : feed + 1;
}

} // namespace

// The files but sol_itineraries.csv are read as loadInstance reads them (itineraries.csv beside the
// others); then sol_itineraries.csv, its first stretch on the calling thread, the rest beside it,
// each itinerary priced as it is read. Everything is said in the one-thread order: the solution's
// reading words in place, the later files' after them, the pricing's once the reading is over.
CostReport loadAndEvaluate(const InputLocation& location, DiagnosticSink& sink, Instance& instance,
                           const LoadOptions& options, std::size_t split, std::size_t holdAtMost) {
    instance = Instance();
    instance.location = location;
    RecordLines* const lines = recordLinesOf(instance, options);
    constexpr std::size_t solutionStep = kAfterItinerarySteps - 1;
    // itineraries.csv on the side; then two pieces of work that need nothing read before them, each
    // taken by whichever thread is free first (the side once itineraries.csv is read, the calling
    // thread once aircraft.csv is): sol_rotations.csv's rotations with the aircraft assignment worked
    // out from them, and sol_itineraries.csv's text loaded. What each says and its error are held
    // for its turn in reading order.
    struct SolutionRotationsRead {
        std::atomic<bool> taken{false};
        // Its text, loaded once for both its readings (none: the readings open the file and say why).
        std::unique_ptr<InputText> text = std::make_unique<InputText>();
        SolutionSources source;
        HeldReading read;
        // The assignment worked out from its rows before the aircraft are read, when the text allows.
        SolutionRowAssignment assignment;
    } rotations;
    struct SolutionItinerariesText {
        std::atomic<bool> taken{false};
        std::unique_ptr<InputText> text = std::make_unique<InputText>();
        bool opened = false;
        CollectingDiagnosticSink openingSaid;
        std::exception_ptr error; // reading the file failed
    } itinerariesText;
    const InputSource source = sourceOf(instance, solutionStep, nullptr);
    const bool keepInitial = !options.reportOnly;
    const auto takeRotations = [&instance, &rotations, lines, keepInitial]() {
        if (rotations.taken.exchange(true)) {
            return;
        }
        const std::string path = instance.location.pathOf(InputFile::SolutionRotations);
        try {
            if (loadInputFile(path, *rotations.text)) {
                rotations.source.rotations = InputSource(path, rotations.text->bytes());
            }
            holdStep(instance, kAssignmentStep - 1, rotations.read, lines, &rotations.source);
            if (!keepInitial && rotations.source.rotations && !rotations.read.error &&
                rotations.assignment.plan(rotations.text->view(), instance.solutionRotations, true)) {
                rotations.source.rotations.reset(); // the assignment needs the rows alone
                rotations.text.reset();
            }
        } catch (...) {
            rotations.read.error = std::current_exception(); // reading the file failed
        }
    };
    const auto takeItinerariesText = [&source, &itinerariesText]() {
        if (itinerariesText.taken.exchange(true)) {
            return;
        }
        try {
            itinerariesText.opened = openInput(source, itinerariesText.openingSaid, *itinerariesText.text);
        } catch (...) {
            itinerariesText.error = std::current_exception();
        }
    };
    InitialTrips trips;
    using Stretch = SideTask<std::vector<InputFile>>; // its value: the files it could not open
    Stretch itineraries([&instance, lines, keepInitial, &trips, &takeRotations,
                         &takeItinerariesText](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        if (keepInitial) {
            readSteps(instance, kFirstItineraryStep, solutionStep, heldSink, unopened, lines);
        } else {
            readInitialTrips(instance, trips, heldSink, unopened, lines);
        }
        takeRotations();
        takeItinerariesText();
        return unopened;
    });
    readSteps(instance, 0, kFirstItineraryStep, sink, instance.unopened, lines);
    std::vector<int> scheduledNumbers; // the flights' numbers, when the flights are not kept
    bool sideJoined = false;
    std::exception_ptr sideError;
    // The side's files come before the calling thread's later ones in reading order: what they say
    // goes straight on, and their error, or sol_itineraries.csv's, ends the run before anything
    // said there. Both pieces of work are done once the side is.
    const auto joinSide = [&instance, &sink, &itineraries, &itinerariesText, &sideJoined, &sideError]() {
        sideJoined = true;
        try {
            for (InputFile file : itineraries.join(sink)) {
                noteUnopened(instance.unopened, file);
            }
        } catch (...) {
            sideError = std::current_exception();
            return false;
        }
        sideError = itinerariesText.error;
        return !sideError;
    };
    Stretch rest(Stretch::Where::Here, [&instance, &rotations, &takeRotations, &takeItinerariesText, &joinSide,
                                        lines, keepInitial, &scheduledNumbers](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readSteps(instance, kAfterItinerarySteps, kAfterRotationsStep, heldSink, unopened, lines);
        if (!keepInitial) {
            // The operating cost needs only the flights' numbers; the later files reuse their memory.
            scheduledNumbers.reserve(instance.flights.size());
            for (const Flight& flight : instance.flights) {
                scheduledNumbers.push_back(flight.getFlightNumber());
            }
            std::vector<Flight>().swap(instance.flights);
        }
        readSteps(instance, kAfterRotationsStep, kAssignmentStep - 1, heldSink, unopened, lines);
        takeRotations(); // the longer first, either thread
        takeItinerariesText();
        if (!joinSide()) {
            return unopened;
        }
        const HeldReading& rotationsRead = rotations.read;
        for (const Diagnostic& diagnostic : rotationsRead.said) {
            heldSink.report(diagnostic);
        }
        if (!rotationsRead.opened) {
            noteUnopened(unopened, InputFile::SolutionRotations);
        }
        if (rotationsRead.error) {
            std::rethrow_exception(rotationsRead.error);
        }
        const SolutionSources& rotationsSource = rotations.source;
        if (keepInitial) {
            readSteps(instance, kAssignmentStep, kStepCount, heldSink, unopened, lines, &rotationsSource);
            rotations.text.reset();
            return unopened;
        }
        std::vector<int>* const cancelledLines = linesOf(lines, &RecordLines::cancelledRotations);
        // The report reads of each aircraft's rotations only the last: where it ends. The assignment
        // is taken from the rows read when the text allows.
        if (rotations.assignment.planned()) {
            rotations.assignment.assign(instance.solutionRotations, instance.aircraftList, instance.cancelledRotations,
                                        cancelledLines);
            rotations.assignment = SolutionRowAssignment(); // held no longer than the pricing needs
        } else {
            const InputSource assignment = sourceOf(instance, kAssignmentStep, &rotationsSource);
            if (!readSolutionAssignment(assignment, heldSink, instance.aircraftList, instance.cancelledRotations,
                                        cancelledLines, true)) {
                noteUnopened(unopened, InputFile::SolutionRotations);
            }
        }
        rotations.text.reset();
        readSteps(instance, kAssignmentStep + 1, kStepCount, heldSink, unopened, lines);
        return unopened;
    });
    if (!sideJoined) {
        // A file before the side's joining ended the stretch: the side's files still come first.
        joinSide();
    }
    if (sideError) {
        std::rethrow_exception(sideError);
    }

    // sol_itineraries.csv, priced as read. Should a later file have ended the reading, the pricing
    // runs on what was read and is dropped with it.
    for (const Diagnostic& diagnostic : itinerariesText.openingSaid.records) {
        sink.report(diagnostic);
    }
    std::unique_ptr<InputText>& contents = itinerariesText.text; // released once both stretches are read
    const bool opened = itinerariesText.opened;
    const std::string_view text = opened ? contents->view() : std::string_view();
    if (split == kUsualStreamSplit) {
        // Below about 5,000 itineraries a second stretch saves less than it costs.
        split = text.size() < kSplitPassengerPassFrom * 42 ? text.size()
                                                           : static_cast<std::size_t>(text.size() * kCallingThreadStreamShare);
    }
    split = lineStartAtOrAfter(text, split);
    if (holdAtMost == kUsualPricingHold) {
        holdAtMost = std::max(text.size(), std::size_t(1) << 20); // the text's size, at least a chunk
    }
    const bool splitPass = split < text.size();
    // Counted before the calling thread's stretch gives its text back.
    const int linesBeforeSplit = splitPass ? static_cast<int>(countLineFeeds(text.substr(0, split))) : 0;

    CostReport report;
    const DistanceIndex distanceIndex(instance.distances);
    StreamedStretch first(holdAtMost);
    first.dates = farDatesOf(instance, {});
    DistanceLookup distances(instance.distances, distanceIndex, first.pricing);
    PassengerPass passengers = keepInitial ? PassengerPass(instance.initialItineraries, instance.solutionRotations,
                                                           instance.initialRotations, instance.config, distances,
                                                           first.pricing, report)
                                           : PassengerPass(trips, instance.solutionRotations, instance.initialRotations,
                                                           instance.config, distances, first.pricing, report);
    if (splitPass) {
        passengers.shareIndexes();
    }
    struct SideShare {
        StreamedStretch later;
        CollectingDiagnosticSink reading; // the later stretch's reading words
        PassengerAmounts ledger;
    };
    // Work left for whichever thread is done with its stretch first, each piece taken once: the
    // operating cost and the location penalty (what they say is handed on in its place whichever
    // took them), then the far dates of the compact booked itineraries.
    struct Remaining {
        std::atomic<bool> operationalTaken{false};
        CostReport operational;
        CollectingDiagnosticSink operationalSaid;
        std::exception_ptr operationalError;
        std::atomic<bool> tripDatesTaken{false};
        std::unique_ptr<FarDates> tripDates;
        std::exception_ptr tripDatesError;
    } remaining;
    const auto takeRemaining = [&instance, &remaining, keepInitial, &scheduledNumbers, &trips]() {
        if (!remaining.operationalTaken.exchange(true)) {
            try {
                remaining.operational = bookOperational(instance, remaining.operationalSaid, nullptr, nullptr,
                                                        keepInitial ? nullptr : &scheduledNumbers);
            } catch (...) {
                remaining.operationalError = std::current_exception();
            }
        }
        if (!keepInitial && !remaining.tripDatesTaken.exchange(true)) {
            try {
                remaining.tripDates = farDatesOfTrips(instance, trips);
            } catch (...) {
                remaining.tripDatesError = std::current_exception();
            }
        }
    };
    const bool recordLines = options.recordLines;
    SideTask<SideShare> side([&instance, &passengers, &distanceIndex, &source, &contents, text, split, splitPass,
                              linesBeforeSplit, recordLines, holdAtMost, &takeRemaining](DiagnosticSink&) {
        SideShare share;
        share.later = StreamedStretch(holdAtMost);
        if (splitPass) {
            share.later.dates = farDatesOf(instance, {});
            DistanceLookup laterDistances(instance.distances, distanceIndex, share.later.pricing);
            PassengerPass later(passengers, laterDistances, share.later.pricing);
            readAndBook(*contents, split, text.size(), linesBeforeSplit, source.path, share.reading, later, share.later,
                        recordLines);
            share.ledger = later.takeLedger();
        }
        takeRemaining();
        return share;
    });
    if (opened) {
        readAndBook(*contents, 0, split, 0, source.path, sink, passengers, first, recordLines);
    }
    takeRemaining();
    CollectingDiagnosticSink unused; // the side task says nothing of its own
    SideShare share = side.join(unused);
    for (const std::exception_ptr& error : {remaining.operationalError, remaining.tripDatesError}) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    if (first.error) {
        std::rethrow_exception(first.error);
    }
    StreamedStretch& later = share.later;
    joinLaterStretch(first, later, share.reading, splitPass, sink);
    if (!opened) {
        noteUnopened(instance.unopened, InputFile::SolutionItineraries);
    } else if (first.records == 0) {
        warnNoRecord(sink, source.path, InputFile::SolutionItineraries);
    }

    for (InputFile file : rest.join(sink)) {
        noteUnopened(instance.unopened, file);
    }
    warnDatesFarFromWindow(sink, instance, instance.unopened, first.dates.get(), remaining.tripDates.get());

    const bool laterCounts = !first.markerMet && splitPass;
    if (first.pricing.overflowed || (laterCounts && later.pricing.overflowed)) {
        // Too much to hold: the text, read without fault, is priced again on this thread, each
        // thing said as it comes; what reading it says has been said.
        report = CostReport();
        CollectingDiagnosticSink readAlready;
        DistanceLookup direct(instance.distances, distanceIndex, sink);
        PassengerPass again = keepInitial ? PassengerPass(instance.initialItineraries, instance.solutionRotations,
                                                          instance.initialRotations, instance.config, direct, sink,
                                                          report)
                                          : PassengerPass(trips, instance.solutionRotations, instance.initialRotations,
                                                          instance.config, direct, sink, report);
        if (first.forgot || later.forgot) {
            // Given back as it was read: the file is loaded again.
            if (!loadInput(source, *contents)) {
                throw InputError(source.path + ": cannot be read again");
            }
        }
        const std::string_view whole = contents->view();
        readItineraryLines(whole, 0, whole.size(), 0, source.path, readAlready,
                           [&again](Itinerary&& itinerary, int) { again.book(itinerary); });
    } else {
        first.pricing.replay(sink);
        if (laterCounts) {
            ExceptPairsReported laterSaid(distances, sink);
            later.pricing.replay(laterSaid);
            share.ledger.addLedgerTo(report);
        }
    }
    contents.reset();
    for (const Diagnostic& diagnostic : remaining.operationalSaid.records) {
        sink.report(diagnostic);
    }
    completeReport(report, remaining.operational, instance.config);
    return report;
}

namespace {

// The share of sol_itineraries.csv the calling thread reads and prices when the solution is read
// apart: the side task also takes the aircraft assignment from sol_rotations.csv before its
// stretch, and the operating cost and the location penalty after it.
constexpr double kApartCallingThreadShare = 0.65;

// The operating cost and the location penalty of a solution read apart from its instance.
CostReport bookOperationalApart(const Instance& instance, const Instance& solution, DiagnosticSink& said) {
    CostReport operational;
    bookOperatingCost(solution.aircraftList, solution.solutionRotations, instance.initialRotations,
                      solution.cancelledRotations, instance.altFlights, instance.flights, said, operational, nullptr);
    bookLocationPenalties(solution.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                          operational, nullptr);
    return operational;
}

// sol_rotations.csv's rotations read onto `solution` while sol_itineraries.csv's text loads beside
// them; then the instance's words up to sol_itineraries.csv, which is read and priced in two
// stretches as in the checker's run (the side task reading the aircraft assignment first), and the
// words of the steps after it. What the pricing says waits for the end of the reading, as there.
CostReport evaluateApart(const InstanceLoad& loaded, const std::string& solutionDirectory, const SolutionText* given,
                         DiagnosticSink& sink, Instance& solution, std::vector<ItineraryCost>* perItinerary,
                         std::size_t split, std::size_t holdAtMost) {
    if (perItinerary != nullptr) {
        perItinerary->clear();
    }
    if (loaded.failed()) {
        // The instance's error, or the solution's before it in reading order, ends the load.
        solution = given != nullptr ? loadSolution(loaded, *given, sink) : loadSolution(loaded, solutionDirectory, sink);
        return evaluateCosts(solution, sink, perItinerary);
    }
    const Instance& instance = loaded.instance;
    solution = Instance();
    solution.location = instance.location;
    solution.location.solutionDirectory = solutionDirectory;
    solution.aircraftList = instance.aircraftList; // the assignment replaces their rotations
    RecordLines* const lines = recordLinesOf(solution, loaded.options);
    const std::size_t itinerariesStep = firstStepOf(InputFile::SolutionItineraries);

    SolutionFiles files(solution, given);
    struct LoadedText {
        std::optional<InputSource> source;
        std::unique_ptr<InputText> text = std::make_unique<InputText>();
        bool opened = false;
        CollectingDiagnosticSink openingSaid;
        std::size_t split = 0; // where the calling thread's stretch ends
        std::size_t linesBeforeSplit = 0;
        std::size_t linesAfterSplit = 0;
    };
    // The stretches are found and their lines counted here, while the calling thread reads
    // sol_rotations.csv.
    SideTask<LoadedText> itinerariesText([&files, split](DiagnosticSink&) {
        LoadedText read;
        read.source = files.load(InputFile::SolutionItineraries);
        read.opened = openInput(*read.source, read.openingSaid, *read.text);
        const std::string_view text = read.opened ? read.text->view() : std::string_view();
        read.split = split;
        if (read.split == kUsualStreamSplit) {
            read.split = text.size() < kSplitPassengerPassFrom * 42
                             ? text.size()
                             : static_cast<std::size_t>(text.size() * kApartCallingThreadShare);
        }
        read.split = lineStartAtOrAfter(text, read.split);
        read.linesBeforeSplit = countLineFeeds(text.substr(0, read.split));
        read.linesAfterSplit = countLineFeeds(text.substr(read.split));
        return read;
    });
    SolutionSources sources;
    sources.rotations = files.load(InputFile::SolutionRotations);
    std::vector<HeldReading> held(kStepCount);
    std::size_t assignmentStep = kStepCount; // read beside the pricing, which needs it last
    for (std::size_t step = itinerariesStep + 1; step < kStepCount; ++step) {
        if (!ofSolution(step)) {
            continue;
        }
        if (isAssignmentStep(step)) {
            assignmentStep = step;
            continue;
        }
        if (!holdStep(solution, step, held[step], lines, &sources)) {
            break;
        }
    }
    const auto handOn = [&sink, &solution](const HeldReading& reading, std::size_t step) {
        for (const Diagnostic& diagnostic : reading.said) {
            sink.report(diagnostic);
        }
        if (!reading.opened) {
            noteUnopened(solution.unopened, kReadingOrder[step].file);
        }
        if (reading.error) {
            std::rethrow_exception(reading.error);
        }
    };
    for (std::size_t step = 0; step < itinerariesStep; ++step) {
        handOn(loaded.readings[step], step);
    }
    CollectingDiagnosticSink unused; // the task keeps what it says
    LoadedText read = itinerariesText.join(unused);
    const InputSource& source = *read.source;
    for (const Diagnostic& diagnostic : read.openingSaid.records) {
        sink.report(diagnostic);
    }

    const bool opened = read.opened;
    const std::string_view text = opened ? read.text->view() : std::string_view();
    split = read.split;
    if (holdAtMost == kUsualPricingHold) {
        holdAtMost = std::max(text.size(), std::size_t(1) << 20);
    }
    const bool splitPass = split < text.size();
    const int linesBeforeSplit = splitPass ? static_cast<int>(read.linesBeforeSplit) : 0;

    CostReport report;
    const DistanceIndex distanceIndex(instance.distances);
    StreamedStretch first(holdAtMost);
    first.dates = farDatesOf(instance, {});
    DistanceLookup distances(instance.distances, distanceIndex, first.pricing);
    PassengerPass passengers(instance.initialItineraries, solution.solutionRotations, instance.initialRotations,
                             instance.config, distances, first.pricing, report);
    if (splitPass) {
        passengers.shareIndexes();
    }
    struct SideShare {
        StreamedStretch later;
        CollectingDiagnosticSink reading;
        PassengerAmounts ledger;
        std::vector<ItineraryCost> shares;
        CostReport operational;
    };
    const bool recordLines = loaded.options.recordLines;
    const bool sharesWanted = perItinerary != nullptr;
    if (sharesWanted) {
        perItinerary->reserve(read.linesBeforeSplit + read.linesAfterSplit + 1); // an itinerary a line at most
    }
    SideTask<SideShare> side([&instance, &solution, &passengers, &distanceIndex, &source, &sources, &held, &read,
                              lines, assignmentStep, text, split, splitPass, linesBeforeSplit, recordLines,
                              holdAtMost, sharesWanted](DiagnosticSink& said) {
        SideShare share;
        if (assignmentStep < kStepCount &&
            !(held[assignmentStep - 1].opened && assignedFromRows(solution, sources, lines))) {
            holdStep(solution, assignmentStep, held[assignmentStep], lines, &sources);
        }
        share.later = StreamedStretch(holdAtMost);
        if (splitPass) {
            share.later.dates = farDatesOf(instance, {});
            DistanceLookup laterDistances(instance.distances, distanceIndex, share.later.pricing);
            PassengerPass later(passengers, laterDistances, share.later.pricing);
            if (sharesWanted) {
                share.shares.reserve(read.linesAfterSplit + 1);
            }
            readAndBook(*read.text, split, text.size(), linesBeforeSplit, source.path, share.reading, later,
                        share.later, recordLines,
                        sharesWanted ? &share.shares : nullptr);
            share.ledger = later.takeLedger();
        }
        share.operational = bookOperationalApart(instance, solution, said);
        return share;
    });
    if (opened) {
        readAndBook(*read.text, 0, split, 0, source.path, sink, passengers, first, recordLines, perItinerary);
    }
    CollectingDiagnosticSink operationalSaid;
    SideShare share = side.join(operationalSaid);
    if (first.error) {
        std::rethrow_exception(first.error);
    }
    StreamedStretch& later = share.later;
    const bool laterCounts = joinLaterStretch(first, later, share.reading, splitPass, sink);
    if (laterCounts) {
        if (perItinerary != nullptr) {
            perItinerary->insert(perItinerary->end(), share.shares.begin(), share.shares.end());
        }
    }
    if (!opened) {
        noteUnopened(solution.unopened, InputFile::SolutionItineraries);
    } else if (first.records == 0) {
        warnNoRecord(sink, source.path, InputFile::SolutionItineraries);
    }

    for (std::size_t step = itinerariesStep + 1; step < kStepCount; ++step) {
        handOn(ofSolution(step) ? held[step] : loaded.readings[step], step);
    }
    warnDatesFarFromWindow(sink, instance, solution, solution.unopened, first.dates.get(),
                           loaded.initialItineraryDates.get());

    if (first.pricing.overflowed || (laterCounts && later.pricing.overflowed)) {
        // Too much to hold: priced again on this thread, each thing said as it comes.
        report = CostReport();
        if (perItinerary != nullptr) {
            perItinerary->clear();
        }
        CollectingDiagnosticSink readAlready;
        DistanceLookup direct(instance.distances, distanceIndex, sink);
        PassengerPass again(instance.initialItineraries, solution.solutionRotations, instance.initialRotations,
                            instance.config, direct, sink, report);
        readItineraryLines(text, 0, text.size(), 0, source.path, readAlready,
                           [&again, perItinerary](Itinerary&& itinerary, int) {
                               if (perItinerary == nullptr) {
                                   again.book(itinerary);
                                   return;
                               }
                               ItineraryCost& share = perItinerary->emplace_back();
                               share.itinerary = itinerary.getItineraryNumber();
                               share.passengers = itinerary.getItinerarySize();
                               again.book(itinerary, &share);
                           });
    } else {
        first.pricing.replay(sink);
        if (laterCounts) {
            ExceptPairsReported laterSaid(distances, sink);
            later.pricing.replay(laterSaid);
            share.ledger.addLedgerTo(report);
        }
    }
    for (const Diagnostic& diagnostic : operationalSaid.records) {
        sink.report(diagnostic);
    }
    completeReport(report, share.operational, instance.config);
    return report;
}

} // namespace

CostReport loadAndEvaluate(const InstanceLoad& loaded, const std::string& solutionDirectory, DiagnosticSink& sink,
                           Instance& solution, std::vector<ItineraryCost>* perItinerary, std::size_t split,
                           std::size_t holdAtMost) {
    return evaluateApart(loaded, solutionDirectory, nullptr, sink, solution, perItinerary, split, holdAtMost);
}

CostReport loadAndEvaluate(const InstanceLoad& loaded, const SolutionText& text, DiagnosticSink& sink,
                           Instance& solution, std::vector<ItineraryCost>* perItinerary, std::size_t split,
                           std::size_t holdAtMost) {
    return evaluateApart(loaded, std::string(), &text, sink, solution, perItinerary, split, holdAtMost);
}

} // namespace ZORLAN
