# Draws look-up cost against dictionary size and load time against file size from the
# benchmarks' JSON output (a run with repetitions; the medians are drawn).
# gnuplot -e "results='results.json'; picture='cost.png'" plot.gp
set terminal pngcairo size 960,380 font ",9"
set output picture

# name/argument, median real time, file bytes: one row per size of the named benchmark.
series(name) = sprintf("< jq -r '.benchmarks[] | select(.aggregate_name == \"median\" and (.run_name | startswith(\"%s/\"))) | [(.run_name | split(\"/\")[1] | tonumber), .real_time, .file_bytes] | @tsv' '%s'", name, results)

set multiplot layout 1,2
set key top left
set grid
set logscale x
set format x "10^{%L}"

set title "Look-up cost against dictionary size"
set xlabel "packages in the dictionary, elements in the package"
set ylabel "ns per look-up"
set yrange [0:*]
plot series("FindPackage") using 1:2 with linespoints title "FindPackage", \
     series("FindElement") using 1:2 with linespoints title "FindElement"

set title "Load time against file size"
set xlabel "file size (bytes)"
set ylabel "ms per load"
set logscale y
set yrange [*:*]
set format y "10^{%L}"
plot series("LoadPackage") using 3:2 with linespoints title "LoadPackage", \
     series("StdUnorderedSet_read") using 3:2 with linespoints title "read into std::unordered_set<std::string>"
unset multiplot
