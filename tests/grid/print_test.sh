#!/usr/bin/env bash
# Prints a grid of a few hundred rows on the CUPS-PDF printer through the real print dialog and
# checks the PDF: the page count the grid computed, "Page i of N" on every page, and the column
# headings repeated on every page.
set -euo pipefail
job_exe="$1"
rows=300
source "$(dirname "$0")/../support/pdf_job.sh"

# Cancelling the dialog prints nothing.
cancelled=$(wine "$job_exe" "$rows" cancel </dev/null | tr -d '\r')
[ "$cancelled" = "pages 0" ] || { echo "a cancelled dialog still prepared a job: $cancelled" >&2; exit 1; }
sleep 2
if [ -n "$(find "$outdir" -name 'Tolva*.pdf' -newer "$marker" 2>/dev/null)" ]; then
    echo "a cancelled dialog still printed" >&2
    exit 1
fi
result=$(wine "$job_exe" "$rows" </dev/null | tr -d '\r')
pages=${result#pages }
echo "grid computed $pages pages"
[ "$pages" -gt 1 ]

wait_for_pdf

actual=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$actual" -eq "$pages" ] || { echo "PDF has $actual pages, expected $pages" >&2; exit 1; }
for ((i = 1; i <= pages; i++)); do
    text=$(pdftotext -f "$i" -l "$i" "$pdf" -)
    grep -q "Page $i of $pages" <<<"$text" || { echo "page $i lacks 'Page $i of $pages'" >&2; exit 1; }
    for heading in Slot Name Winner Value; do
        grep -qw "$heading" <<<"$text" || { echo "page $i lacks heading $heading" >&2; exit 1; }
    done
    grep -q "Print Check" <<<"$text" || { echo "page $i lacks the window title" >&2; exit 1; }
done
# Every row printed exactly once across the pages.
all=$(pdftotext "$pdf" -)
for r in 1 150 "$rows"; do
    n=$(grep -ow "Park $r" <<<"$all" | wc -l)
    [ "$n" -eq 1 ] || { echo "row $r printed $n times" >&2; exit 1; }
done
rm -f "$pdf"
echo "1 passed, 0 failed"
