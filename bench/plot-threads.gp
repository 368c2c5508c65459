# Draws the total rate of look-ups over all threads against the number of threads, from the
# benchmarks' JSON output: the median of each benchmark's rounds.
# gnuplot -e "results='results.json'; picture='threads.png'" plot-threads.gp
set terminal pngcairo size 960,380 font ",9"
set output picture

# One row per thread count of the benchmark $name on $count objects: threads, median calls/s.
rows = '[.benchmarks[] | select(.run_type == "iteration" and (.run_name | startswith($name + "/" + $count + "/")))' . \
       ' | {threads: (.run_name | capture("threads:(?<t>[0-9]+)").t | tonumber), rate: .calls_per_second}]' . \
       ' | group_by(.threads)[] | [.[0].threads, (map(.rate) | sort | .[length / 2 | floor]) / 1e6] | @tsv'
series(name, count) = sprintf("< jq -r --arg name %s --arg count %s '%s' '%s'", name, count, rows, results)

set multiplot layout 1,2
set key inside left top Left reverse
set grid
set xlabel "threads"
set ylabel "million calls per second, all threads"
set xtics (1, 2, 4, 8)
set xrange [0.8:8.5]
set yrange [0:*]

do for [count in "16 1000000"] {
    set title sprintf("Look-ups from several threads, %s packages or elements", count eq "16" ? "16" : "1,000,000")
    plot series("GetPackage_threads_own", count) using 1:2 with linespoints title "GetPackage, each thread its own", \
         series("GetPackage_threads_one", count) using 1:2 with linespoints title "GetPackage, all on one", \
         series("GetElement_threads_own", count) using 1:2 with linespoints title "GetElement, each thread its own", \
         series("GetElement_threads_one", count) using 1:2 with linespoints title "GetElement, all on one"
}
unset multiplot
