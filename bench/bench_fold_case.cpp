// Throughput of foldCaseUtf8 on texts of several scripts, beside the plain
// algorithm it replaces: look the lead byte's group up, then try its pairs in
// order. Run: bench_fold_case --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/case_folding.h"
#include "text/fold_by_group_scan.h"

namespace {

// One benchmark text: name ends each benchmark's name, and sentence is the unit that sampleText
// repeats, so it must not be empty or that loop would not end.
struct Sample {
  const char* name;
  const char* sentence;
};

const Sample kSamples[] = {
    {"ascii", "The Quick Brown Fox Jumps Over The Lazy Dog, 42 TIMES; Order No. 7 Shipped To NEW YORK. "},
    {"latin",
     "Ça reste à Noël: Élodie PRÉFÈRE les crèmes brûlées. Größere Straßen führen über MÜNCHEN "
     "nach Österreich. "},
    {"greek", "Η ΓΡΗΓΟΡΗ καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο. ΑΘΗΝΑ και Θεσσαλονίκη. "},
    {"vietnamese",
     "Tiếng Việt là ngôn ngữ CHÍNH THỨC của Việt Nam. Hà Nội và Thành phố Hồ Chí Minh là "
     "hai ĐÔ THỊ lớn nhất. "},
};

constexpr size_t kTextBytes = 1 << 16;

// Appends whole sentences only, so no multi-byte character is cut at the end. The result has at
// least 65536 bytes and overshoots by less than one sentence.
std::string sampleText(const char* sentence) {
  std::string text;
  while (text.size() < kTextBytes) text += sentence;
  return text;
}

// Each pass builds and destroys its own result string, so that cost is timed too, unlike in
// foldIntoReusedBuffer.
void foldIndexed(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::string folded = foldCaseUtf8(text);
    benchmark::DoNotOptimize(folded.data());
  }
  // Counts input bytes, not folded ones, so the rates stay comparable where folding changes a
  // text's length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void foldScanned(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::string folded = foldByGroupScan(text);
    benchmark::DoNotOptimize(folded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void foldIntoReusedBuffer(benchmark::State& state, const std::string& text) {
  std::string folded;
  for (auto _ : state) {
    // The fold appends, so without this the result would grow with every pass.
    folded.clear();
    foldCaseUtf8Into(text, folded);
    benchmark::DoNotOptimize(folded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Many short keys appended to one buffer, as a case-blind sort takes its
// keys: the cost must follow the keys' bytes, not the buffer's length.
void foldKeysIntoOneBuffer(benchmark::State& state, const std::string& text) {
  std::vector<std::string> keys;
  // Cuts by bytes, so a key of a non-ASCII text can begin or end inside a character. A tail under
  // 12 bytes is dropped: 65536 bytes give 5461 keys, far below the cap.
  for (size_t start = 0; start + 12 <= text.size() && keys.size() < 100000; start += 12) {
    keys.push_back(text.substr(start, 12));
  }
  size_t bytes = 0;
  for (const std::string& key : keys) bytes += key.size();
  std::string folded;
  for (auto _ : state) {
    // Emptied once per pass, not per key, so later keys meet an already long buffer.
    folded.clear();
    for (const std::string& key : keys) foldCaseUtf8Into(key, folded);
    benchmark::DoNotOptimize(folded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<std::string> texts;
  for (const Sample& sample : kSamples) texts.push_back(sampleText(sample.sentence));
  // texts was filled in the order of kSamples, so one index serves both.
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string name = kSamples[i].name;
    benchmark::RegisterBenchmark(("foldCaseUtf8/" + name).c_str(), foldIndexed, texts[i]);
    benchmark::RegisterBenchmark(("foldCaseUtf8Into/" + name).c_str(), foldIntoReusedBuffer, texts[i]);
    benchmark::RegisterBenchmark(("groupScan/" + name).c_str(), foldScanned, texts[i]);
    benchmark::RegisterBenchmark(("foldKeysIntoOneBuffer/" + name).c_str(), foldKeysIntoOneBuffer, texts[i]);
  }
  // Must come before the run, which obeys the flags parsed here, such as a filter on the names
  // registered above.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
