#include "engine/core/QN_Random.h"

uint32_t mainSEED = 0;

uint32_t SubRandom_Seed(uint32_t* seed) {
    // The product keeps its low 32 bits.
    uint32_t s = *seed * 331691u;
    s = s % 199604759u + 65089u;
    *seed = s;
    return s;
}

uint32_t SubRandom() {
    return SubRandom_Seed(&mainSEED);
}

int32_t RandomRange(int32_t lo, int32_t hi) {
    if (lo == hi)
        return lo;
    uint32_t span = uint32_t(hi) - uint32_t(lo);
    return int32_t(SubRandom() % span + uint32_t(lo));
}

int CountBits(unsigned int bits) {
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

int RandomBit(unsigned int bits) {
    if (bits == 0)
        return -1;
    unsigned k = SubRandom() % unsigned(CountBits(bits));
    for (int i = 0; i < 32; ++i) {
        if (bits & (1u << i)) {
            if (k == 0)
                return i;
            --k;
        }
    }
    return -1;
}

unsigned int RandomBits(unsigned int bits, int keep) {
    if (keep == 0 || bits == 0)
        return 0;
    // A negative keep asks for more removals than there are bits; once the
    // set is empty RandomBit no longer draws, so stopping there leaves the
    // seed exactly where the full count of removals would.
    int count = CountBits(bits);
    while (keep < count && bits != 0) {
        bits &= ~(1u << RandomBit(bits));
        ++keep;
    }
    return bits;
}

void DistributeNum(unsigned int bits, int total, int* out, int count) {
    int n = CountBits(bits);
    int each = 0;
    int rest = total;
    if (n > 0) {
        each = total / n;
        rest = total - each * n;
    }
    unsigned int extra = RandomBits(bits, rest);
    for (int i = 0; i < count; ++i) {
        bool set = i < 32 && (bits & (1u << i));
        out[i] = set ? each + ((extra & (1u << i)) ? 1 : 0) : 0;
    }
}
