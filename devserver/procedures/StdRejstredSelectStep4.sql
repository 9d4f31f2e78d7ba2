-- The school's registration terms.
SELECT StdRgstStr FROM EnrolTerms WHERE SchlId = :SchlId;
