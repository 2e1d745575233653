/*
 * Fills the shared map of distance types from the distance file and answers lookups keyed by
 * origin code followed by destination code.
 */
#include "Distance.h"

#include <iostream>
#include <string_view>

#include "Const.h"
#include "TextReader.h"

namespace ZORLAN {

std::map<std::string, std::string> Distance::distances;

void Distance::LoadDistances(std::string directory) {
    const std::string path = directory + DIST_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return;
    }
    LineReader lines(contents);
    std::string_view line;
    while (lines.nextLine(line)) {
        if (line == "#") {
            break;
        }
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        std::string_view origin;
        if (!cursor.nextWord(origin)) {
            continue;
        }
        if (origin == "#") {
            // A marker with trailing blanks is data; it cannot name a pair, so a short or
            // malformed one is passed over instead of failing a valid file.
            try {
                TextCursor rest = cursor;
                const std::string_view destination = rest.requireWord();
                rest.requireInteger();
                const std::string_view type = rest.requireWord();
                distances[std::string(origin) + std::string(destination)] = std::string(type);
            } catch (const InputError&) {
            }
            continue;
        }
        // A short line or a non-numeric distance throws InputError here, which ends the load with
        // the earlier lines already stored.
        const std::string_view destination = cursor.requireWord();
        cursor.requireInteger();
        const std::string_view type = cursor.requireWord();
        std::string key;
        key.reserve(origin.size() + destination.size());
        key.append(origin).append(destination);
        distances[key] = std::string(type);
    }
}

const std::string& Distance::GetDistanceType(const std::string& key) {
    auto entry = distances.find(key);
    if (entry == distances.end()) {
        std::cout << "Error: cannot find distance type for " << key << '\n';
        // Storing the empty type makes later misses for this key silent. The returned reference
        // stays valid because map entries do not move on insertion.
        entry = distances.emplace(key, std::string()).first;
    }
    return entry->second;
}

} // namespace ZORLAN
