/*
 * Implements the shared, counted text block behind FindingTexts and the two ways of building a
 * Finding. The constructor lays all ten pieces out after a small header in one allocation, and
 * operator[] slices them back out by the recorded end offsets. Copies raise the holder count, and
 * release() frees the block when the last holder lets go, so copied findings share texts without
 * copying bytes. setFile() builds a new block rather than editing the shared one.
 */
#include "audit/Finding.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace ZORLAN {

// The block: a count of its holders, where each piece ends, then the pieces' bytes one after another.
struct FindingTexts::Block {
    std::atomic<std::uint32_t> holders;
    // These are cumulative end offsets: piece i spans from ends[i-1] (0 for the first) to ends[i].
    std::uint32_t ends[kPieces];

    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

FindingTexts::FindingTexts(const Pieces& pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    // All-empty pieces leave block null, which operator[] reads as every piece empty.
    if (size == 0) {
        return; // no block: every piece empty
    }
    // Offsets are 32-bit, so a total past their range is refused as an allocation failure.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    void* memory = ::operator new(sizeof(Block) + size);
    block = new (memory) Block();
    block->holders.store(1, std::memory_order_relaxed);
    std::uint32_t end = 0;
    // For pieces "AB", "", "C" the ends become 2, 2, 3 and the bytes "ABC".
    for (std::size_t at = 0; at < kPieces; ++at) {
        if (!pieces[at].empty()) {
            std::memcpy(block->bytes() + end, pieces[at].data(), pieces[at].size());
        }
        end += static_cast<std::uint32_t>(pieces[at].size());
        block->ends[at] = end;
    }
}

std::string_view FindingTexts::operator[](Piece piece) const {
    if (block == nullptr) {
        return std::string_view();
    }
    const std::uint32_t begin = piece == 0 ? 0 : block->ends[piece - 1];
    return std::string_view(block->bytes() + begin, block->ends[piece] - begin);
}

FindingTexts::Pieces FindingTexts::pieces() const {
    Pieces all;
    for (std::size_t at = 0; at < kPieces; ++at) {
        all[at] = (*this)[static_cast<Piece>(at)];
    }
    return all;
}

bool FindingTexts::holds(const Pieces& pieces) const {
    for (std::size_t at = 0; at < kPieces; ++at) {
        if ((*this)[static_cast<Piece>(at)] != pieces[at]) {
            return false;
        }
    }
    return true;
}

void FindingTexts::hold() noexcept {
    if (block != nullptr) {
        block->holders.fetch_add(1, std::memory_order_relaxed);
    }
}

void FindingTexts::release() noexcept {
    // Only the holder whose decrement takes the count from 1 to 0 destroys the block. acq_rel
    // makes the other holders' reads happen before the destruction.
    if (block != nullptr && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ::operator delete(block);
    }
    // Nulling the pointer makes a second release, or the destructor after one, do nothing.
    block = nullptr;
}

Finding::Finding(Rule rule, const FindingKeys& keys, std::string_view file, int line, std::string_view message,
                 std::string_view observed, std::string_view limit)
    : Finding(rule,
              FindingTexts({keys.aircraft, keys.flight, keys.date, keys.itinerary, keys.cabin, keys.airport, file,
                            message, std::string_view(), std::string_view()}),
              FindingTexts({std::string_view(), std::string_view(), std::string_view(), std::string_view(),
                            std::string_view(), std::string_view(), std::string_view(), std::string_view(), observed,
                            limit}),
              line) {}

Finding::Finding(Rule rule, FindingTexts texts, FindingTexts amounts, int line)
    : rule(rule), severity(ruleInfo(rule).severity), line(line), texts(std::move(texts)), amounts(std::move(amounts)) {}

// Copies of this finding keep the old block and file; only this one gets a new block.
void Finding::setFile(std::string_view file) {
    FindingTexts::Pieces pieces = texts.pieces();
    pieces[FindingTexts::File] = file;
    texts = FindingTexts(pieces);
}

} // namespace ZORLAN
