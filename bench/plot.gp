# Draws look-up cost against dictionary size and load time against file size, from the
# benchmarks' JSON output: the median of each benchmark's rounds.
# gnuplot -e "results='results.json'; picture='cost.png'" plot.gp
set terminal pngcairo size 960,380 font ",9"
set output picture

# One row per size of the benchmark $name: size, median real time, file bytes.
rows = '[.benchmarks[] | select(.run_type == "iteration" and (.run_name | startswith($name + "/")))' . \
       ' | {size: (.run_name | split("/")[1] | tonumber), time: .real_time, bytes: .file_bytes}]' . \
       ' | group_by(.size)[] | [.[0].size, (map(.time) | sort | .[length / 2 | floor]), .[0].bytes] | @tsv'
series(name) = sprintf("< jq -r --arg name %s '%s' '%s'", name, rows, results)

set multiplot layout 1,2
set key inside right top
set grid
set logscale x
set format x "10^{%L}"

set title "Look-up cost against dictionary size"
set xlabel "packages in the dictionary, elements in the package"
set ylabel "ns per look-up"
set yrange [0:*]
plot series("GetPackage_hit") using 1:2 with linespoints title "GetPackage (hit)", \
     series("FindPackage") using 1:2 with linespoints title "FindPackage", \
     series("FindElement") using 1:2 with linespoints title "FindElement", \
     series("StdUnorderedMap_find") using 1:2 with linespoints title "std::unordered\\_map find"

set title "Load time against file size"
set xlabel "file size (bytes)"
set ylabel "ms per load"
set logscale y
set yrange [*:*]
set format y "10^{%L}"
set key inside left top Left reverse
plot series("LoadPackage") using 3:2 with linespoints title "LoadPackage", \
     series("StdUnorderedSet_read") using 3:2 with linespoints title "read into std::unordered\\_set<std::string>"
unset multiplot
