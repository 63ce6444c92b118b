import { cleanBriefText } from '../utils/briefCleaning';
import { briefRuns } from './briefText';

/** One paragraph of the brief; bold runs become elements, never markup. */
export function renderBriefParagraph(text: string, index: number) {
  return (
    <p key={index} className="text-sm leading-relaxed text-vel-text/90 [overflow-wrap:anywhere]">
      {briefRuns(cleanBriefText(text)).map((run, position) =>
        run.bold ? (
          <strong key={position} className="font-semibold text-vel-text">
            {run.text}
          </strong>
        ) : (
          run.text
        ),
      )}
    </p>
  );
}
