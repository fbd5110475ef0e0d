# Sourced by the printing tests: checks that the CUPS-PDF printer is there, marks the time, and
# defines wait_for_pdf, which sets pdf to the first Tolva PDF written after the mark.
outdir="${TOLVA_PDF_DIR:-$HOME/PDF}"
if ! lpstat -d 2>/dev/null | grep -q 'PDF'; then
    echo "no CUPS-PDF printer set up" >&2
    exit 1
fi
mkdir -p "$outdir"
marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
sleep 1

wait_for_pdf() {
    pdf=""
    for _ in $(seq 1 100); do
        pdf=$(find "$outdir" -name 'Tolva*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
        if [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1; then break; fi
        pdf=""
        sleep 0.2
    done
    [ -n "$pdf" ] || { echo "no PDF appeared in $outdir" >&2; exit 1; }
    echo "PDF: $pdf"
}
