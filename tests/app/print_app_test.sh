#!/usr/bin/env bash
# The program's Print and Print Preview on the CUPS-PDF printer: the PDF has as many pages as the
# preview showed, every page of it holds the rows the preview showed on that page, and together
# the pages hold every slot's name, winner and file exactly once.
set -euo pipefail
job_exe="$1"
source "$(dirname "$0")/../support/pdf_job.sh"

out=$(wine "$job_exe" </dev/null | tr -d '\r')
echo "$out"
grep -qx 'printed' <<<"$out" || { echo "the print dialog was not answered" >&2; exit 1; }
pages=$(awk '/^preview pages / {print $3}' <<<"$out")
[ -n "$pages" ] && [ "$pages" -gt 1 ] || { echo "the preview showed no pages" >&2; exit 1; }

wait_for_pdf

actual=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$actual" -eq "$pages" ] || { echo "PDF has $actual pages, the preview $pages" >&2; exit 1; }
for ((i = 1; i <= pages; i++)); do
    text=$(pdftotext -f "$i" -l "$i" "$pdf" -)
    printed=$(grep -oE 'Park [0-9]{3}' <<<"$text" | wc -l)
    shown=$(awk -v p="$i" '$1 == "preview" && $2 == "page" && $3 == p {print $5}' <<<"$out")
    [ "$printed" -eq "$shown" ] || { echo "page $i: $printed rows printed, $shown previewed" >&2; exit 1; }
    grep -q "Page $i of $pages" <<<"$text" || { echo "page $i lacks 'Page $i of $pages'" >&2; exit 1; }
done
all=$(pdftotext "$pdf" -)
for ((s = 0; s < 128; s++)); do
    n=$(printf '%03d' "$s")
    for text in "Park $n" "Winner $n" "park$n.sc4"; do
        c=$(grep -oF "$text" <<<"$all" | wc -l)
        [ "$c" -eq 1 ] || { echo "\"$text\" printed $c times" >&2; exit 1; }
    done
done
rm -f "$pdf"
echo "1 passed, 0 failed"
